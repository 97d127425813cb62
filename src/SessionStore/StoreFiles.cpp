#include "SessionStore/StoreFiles.h"

#include "Support/UniqueFd.h"

#include <cerrno>
#include <cstring>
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
    for (const fs::path& component : folder) {
        partial /= component;
        if (partial == partial.root_path() || component.empty()) {
            continue;
        }
        if (::mkdir(partial.c_str(), 0700) == 0) {
            continue;
        }
        const int code = errno;
        struct stat info {};
        if (code == EEXIST && ::stat(partial.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            continue;
        }
        return fail(fileError(code == EEXIST ? ENOTDIR : code, "mkdir", partial));
    }
    return Ok{};
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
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
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const fs::path temporary = folder / temporaryName;
    auto failAt = [&](ReplaceFailure::Stage stage, int code, std::string_view operation,
                      const fs::path& path) {
        ::unlink(temporary.c_str());
        return fail(ReplaceFailure{stage, fileError(code, operation, path)});
    };

    UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd) {
        // Nothing of ours exists yet, so nothing to remove.
        return fail(ReplaceFailure{ReplaceFailure::Stage::write, fileError(errno, "open", temporary)});
    }
    if (!writeAll(fd.get(), bytes)) {
        return failAt(ReplaceFailure::Stage::write, errno, "write", temporary);
    }
    if (::fsync(fd.get()) != 0) {
        return failAt(ReplaceFailure::Stage::write, errno, "fsync", temporary);
    }
    if (::close(fd.release()) != 0) {
        return failAt(ReplaceFailure::Stage::write, errno, "close", temporary);
    }
    if (::rename(temporary.c_str(), target.c_str()) != 0) {
        return failAt(ReplaceFailure::Stage::replace, errno, "rename", target);
    }
    flushFolder(folder);
    return Ok{};
}

} // namespace ravlen::storefiles
