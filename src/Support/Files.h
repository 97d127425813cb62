#pragma once
// File helpers: whole-file reads, atomic whole-file writes and a rename that never replaces.

#include "Support/Result.h"

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace ravlen::files {

struct FileError {
    int code = 0;        // errno
    std::string message; // strerror text with the path, e.g. "open /x/y: Permission denied"
    bool operator==(const FileError&) const = default;
};

// The code readAll fails with for a path that names something other than a regular file: EINVAL, what
// read(2) says of an object unsuitable for reading.
inline constexpr int notRegularFile = EINVAL;

// The whole file; one of more than `maximumBytes` bytes fails with EFBIG and is not read into memory.
// Only a regular file is read: a FIFO, a directory, a device or a socket fails with `notRegularFile`,
// found from the path (links followed) without opening it, so it is never opened nor waited on.
Result<std::string, FileError> readAll(const std::filesystem::path& path,
                                       std::size_t maximumBytes = std::numeric_limits<std::size_t>::max());

// Creates a temporary file (mode `mode`, 0600 by default) beside `target`, writes `bytes`, flushes
// them to disk, then renames it over `target`. On failure the temporary file is removed and the
// target is untouched.
Status<FileError> writeAtomically(const std::filesystem::path& target, std::string_view bytes,
                                  mode_t mode = 0600);

// Renames `from` to `to` only when `to` does not exist (fails with EEXIST otherwise).
Status<FileError> renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Creates the folder (and parents) with `mode` if needed; a folder that already exists keeps its mode.
Status<FileError> ensureDirectory(const std::filesystem::path& path, mode_t mode = 0700);

} // namespace ravlen::files
