#include "Support/Files.h"

#include "Support/UniqueFd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace ravlen::files {

namespace {

FileError errorFor(const char* operation, const std::filesystem::path& path, int code = errno) {
    return {code, std::string(operation) + " " + path.string() + ": " + std::strerror(code)};
}

Status<FileError> writeAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errorFor("write", path));
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return Ok{};
}

const char* fileKind(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return S_ISCHR(mode) || S_ISBLK(mode) ? "a device" : "another kind of file";
}

FileError notRegular(const std::filesystem::path& path, mode_t mode) {
    return {notRegularFile, "read " + path.string() + ": not a regular file (" + fileKind(mode) + ")"};
}

// Makes a rename durable: the directory entry itself must reach the disk.
void syncDirectory(const std::filesystem::path& directory) {
    UniqueFd fd(::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        ::fsync(fd.get());
    }
}

} // namespace

Result<std::string, FileError> readAll(const std::filesystem::path& path, std::size_t maximumBytes) {
    // The paths read here are often named by someone else (an Include line, a data folder given on the
    // command line), and opening a device is an act of its own: /dev/ptmx makes a new terminal, a
    // serial port may hang up its line. So the kind is looked at first, following links as any reader
    // of the path would, and only a regular file is opened.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return fail(errorFor("open", path));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(notRegular(path, info.st_mode));
    }
    // The path may be swapped for something else between the look and the open: O_NONBLOCK keeps the
    // open from waiting for a FIFO's writer, O_NOCTTY from making a terminal ours, and fstat then
    // turns away whatever was opened that is not a regular file.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd) {
        return fail(errorFor("open", path));
    }
    if (::fstat(fd.get(), &info) != 0) {
        return fail(errorFor("stat", path));
    }
    if (!S_ISREG(info.st_mode)) {
        return fail(notRegular(path, info.st_mode));
    }
    if (static_cast<std::uintmax_t>(info.st_size) > maximumBytes) {
        return fail(errorFor("read", path, EFBIG));
    }
    std::string contents;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return fail(errorFor("read", path));
        }
        if (got == 0) {
            return contents;
        }
        // A file that grows while it is read is bounded too.
        if (static_cast<std::size_t>(got) > maximumBytes - contents.size()) {
            return fail(errorFor("read", path, EFBIG));
        }
        contents.append(buffer, static_cast<std::size_t>(got));
    }
}

Status<FileError> writeAtomically(const std::filesystem::path& target, std::string_view bytes, mode_t mode) {
    const std::filesystem::path directory = target.parent_path();
    std::string pattern = (directory / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    UniqueFd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!fd) {
        return fail(errorFor("create", pattern));
    }
    const std::filesystem::path temporary = pattern;
    auto discard = [&](FileError error) -> Status<FileError> {
        ::unlink(temporary.c_str());
        return fail(std::move(error));
    };
    if (::fchmod(fd.get(), mode) != 0) {
        return discard(errorFor("chmod", temporary));
    }
    if (auto written = writeAll(fd.get(), bytes, temporary); !written) {
        return discard(written.error());
    }
    if (::fsync(fd.get()) != 0) {
        return discard(errorFor("fsync", temporary));
    }
    fd.reset();
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return discard(errorFor("rename", target));
    }
    syncDirectory(directory);
    return Ok{};
}

Status<FileError> renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return Ok{};
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return fail(errorFor("rename", to));
    }
    // File systems without RENAME_NOREPLACE: a hard link fails with EEXIST just the same, then drop the old
    // name.
    if (::link(from.c_str(), to.c_str()) != 0) {
        return fail(errorFor("rename", to));
    }
    ::unlink(from.c_str());
    return Ok{};
}

Status<FileError> ensureDirectory(const std::filesystem::path& path, mode_t mode) {
    struct stat existing {};
    const bool existed = ::stat(path.c_str(), &existing) == 0;
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        return fail(FileError{error.value(), "create " + path.string() + ": " + error.message()});
    }
    // A folder that was there keeps its mode whole: it may be shared on purpose (a 1777 folder), and
    // narrowing it would lock others out of what is not ours.
    if (!existed && ::chmod(path.c_str(), mode) != 0) {
        return fail(errorFor("chmod", path));
    }
    return Ok{};
}

} // namespace ravlen::files
