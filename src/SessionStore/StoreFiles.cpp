/*
 * Creates folders and replaces whole files through POSIX calls, turning errno into errors that
 * carry the operation and the path. A replacement is written beside its target, flushed and
 * closed, and only then renamed over it, so a reader of the target finds the old content or the
 * new. temporaryName and isTemporaryName must agree on one format, because cleanup knows leftovers
 * by name alone. It cannot tell them from a write still running, so it has to finish before writes
 * begin.
 */
#include "SessionStore/StoreFiles.h"

#include "Support/UniqueFd.h"
#include "Support/Uuid.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ravlen::storefiles {

namespace fs = std::filesystem;

files::FileError fileError(int code, std::string_view operation, const fs::path& path) {
    return {code, std::string(operation) + " " + path.string() + ": " + std::strerror(code)};
}

Status<files::FileError> createFolders(const fs::path& folder) {
    fs::path partial;
    // The path grows by one component a step: /a/b tries /a, then /a/b. The root needs no creating
    // and a trailing slash yields an empty component, so both are skipped.
    for (const fs::path& component : folder) {
        partial /= component;
        if (partial == partial.root_path() || component.empty()) {
            continue;
        }
        if (::mkdir(partial.c_str(), 0700) == 0) {
            continue;
        }
        // Saved first, because stat may overwrite errno.
        const int code = errno;
        struct stat info {};
        // EEXIST is also what a plain file in the way gives. stat follows links, so a link to a
        // folder passes as a folder.
        if (code == EEXIST && ::stat(partial.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            continue;
        }
        return fail(fileError(code == EEXIST ? ENOTDIR : code, "mkdir", partial));
    }
    return Ok{};
}

namespace {

constexpr std::string_view temporarySuffix = ".tmp";

} // namespace

std::string temporaryName(std::string_view stem) {
    return "." + std::string(stem) + "." + Uuid::random().text() + std::string(temporarySuffix);
}

bool isTemporaryName(std::string_view name, std::string_view stem) {
    const std::string prefix = "." + std::string(stem) + ".";
    if (!name.starts_with(prefix) || !name.ends_with(temporarySuffix)) {
        return false;
    }
    // In ".x.json.tmp" with stem "x.json" prefix and suffix share a dot: 11 - 8 - 4 wraps to npos,
    // and substr yields "tmp", which is no UUID.
    const std::string_view id =
        name.substr(prefix.size(), name.size() - prefix.size() - temporarySuffix.size());
    // Only the form this build writes: upper case, so a user's own "x.json.<uuid>.tmp" in lower case stays.
    const auto parsed = Uuid::parse(id);
    return parsed && parsed->text() == id;
}

void removeTemporaryFiles(const fs::path& folder, const std::vector<std::string>& stems) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    // Belongs to the listing and is closed with it by closedir, so it must not be closed
    // separately.
    const int folderFd = ::dirfd(listing);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        const bool ours = std::any_of(stems.begin(), stems.end(),
                                      [&](const std::string& stem) { return isTemporaryName(name, stem); });
        struct stat info {};
        if (ours && ::fstatat(folderFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode)) {
            ::unlinkat(folderFd, entry->d_name, 0);
        }
    }
    ::closedir(listing);
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // write may take fewer bytes than asked: if it takes 4 of 10, the next round sends the
        // other 6. On failure errno is left for the caller to read at once.
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

namespace {

// Makes the rename itself durable; a failure only weakens durability, never correctness.
void flushFolder(const fs::path& folder) {
    UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) {
        ::fsync(fd.get());
    }
}

} // namespace

Status<ReplaceFailure> replaceThroughTemporary(const fs::path& target, const std::string& temporaryName,
                                               std::string_view bytes) {
    // A bare file name has an empty parent, which open would refuse. The temporary file shares the
    // target's folder because rename cannot cross file systems.
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const fs::path temporary = folder / temporaryName;
    // The errors name the target, never the temporary file: its random name would make every failed
    // write of the same file read as a new problem.
    auto failAt = [&](ReplaceFailure::Stage stage, int code, std::string_view operation) {
        ::unlink(temporary.c_str());
        // The code was passed by value before unlink ran, so unlink cannot change the error
        // reported.
        return fail(ReplaceFailure{stage, fileError(code, operation, target)});
    };

    // O_EXCL refuses a name already in use, so another file is neither overwritten nor, on this
    // failure, removed.
    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) {
        // Nothing of ours exists yet, so nothing to remove.
        return fail(ReplaceFailure{ReplaceFailure::Stage::write, fileError(errno, "write", target)});
    }
    if (!writeAll(fd.get(), bytes)) {
        return failAt(ReplaceFailure::Stage::write, errno, "write");
    }
    if (::fsync(fd.get()) != 0) {
        return failAt(ReplaceFailure::Stage::write, errno, "fsync");
    }
    // Closed by hand because close can still report a write error; released first so that the
    // destructor does not close the descriptor again.
    if (::close(fd.release()) != 0) {
        return failAt(ReplaceFailure::Stage::write, errno, "close");
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return failAt(ReplaceFailure::Stage::replace, errno, "rename");
    }
    flushFolder(folder);
    return Ok{};
}

} // namespace ravlen::storefiles
