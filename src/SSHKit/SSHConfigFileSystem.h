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
        unreadable,     // missing, not allowed, a folder, not UTF-8
        tooLarge,       // more than the bytes asked for, which were then not read
        notRegularFile, // a FIFO, a device or a socket, which was not opened
    };
    // What a pattern expanded to. A pattern may reach far more of the file system than it matches
    // (/*/*/*/* walks every folder four levels down), so an expansion looks at no more folder
    // entries than it is given, and stops there with what it matched so far.
    struct Expansion {
        std::vector<std::string> paths; // sorted byte-wise
        std::size_t entriesVisited = 0; // folder entries read and paths looked up
        bool stopped = false;           // the bound ended it: some matches may be missing
        bool operator==(const Expansion&) const = default;
    };

    // The whole file as UTF-8 text, when it holds at most `maximumBytes` bytes.
    std::function<Result<std::string, Unread>(const std::string& path, std::size_t maximumBytes)> read;
    // The existing paths that match the pattern, found by visiting at most `maximumEntries` entries.
    std::function<Expansion(const std::string& pattern, std::size_t maximumEntries)> glob;

    // The real files: only regular files are opened and read (never a FIFO or a device: opening
    // one can block, or act, as /dev/ptmx makes a terminal), invalid UTF-8 reads as nothing; glob(3)
    // without flags, its folder listings and look-ups counted.
    static SSHConfigFileSystem live();
    // `glob` walks the paths of the map as a tree of folders, visiting each child of a folder it
    // lists, so the bound works as it does on the real files.
    static SSHConfigFileSystem inMemory(std::map<std::string, std::string> files);
};

} // namespace ravlen
