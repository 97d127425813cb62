#pragma once
// The two file operations the configuration reader needs, injectable so the whole reader can run
// over an in-memory set of files. Both functions must be callable from any thread.

#include "Support/Result.h"

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ravlen {

struct SSHConfigFileSystem {
    enum class Unread {
        unreadable, // missing, not allowed, not a regular file, not UTF-8
        tooLarge,   // more than the bytes asked for, which were then not read
    };
    // The whole file as UTF-8 text, when it holds at most `maximumBytes` bytes.
    std::function<Result<std::string, Unread>(const std::string& path, std::size_t maximumBytes)> read;
    // The existing paths that match the pattern, sorted byte-wise.
    std::function<std::vector<std::string>(const std::string& pattern)> glob;

    // The real files: only regular files are read (never a FIFO or a device, which could block
    // the start-up read for ever), invalid UTF-8 reads as nothing; glob(3) without flags.
    static SSHConfigFileSystem live();
    static SSHConfigFileSystem inMemory(std::map<std::string, std::string> files);
};

} // namespace ravlen
