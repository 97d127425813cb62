#pragma once
// A small, tolerant reader of the SSH client configuration (~/.ssh/config and its includes): it
// keeps six keywords, understands Host blocks, Match all and Include, and never fails.

#include "SSHKit/SSHConfig.h"
#include "SSHKit/SSHConfigFileSystem.h"

#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace ravlen {

struct SSHConfigParser {
    SSHConfigFileSystem fileSystem;
    std::string homeDirectory; // what a leading tilde stands for
    int maxIncludeDepth = 16;
    // Included files read in one parse, so includes that name a file more than once (or a pattern
    // matching many) cannot multiply the work at every level.
    int maxIncludedFiles = 256;
    // The bytes of included files parsed in one parse, each inclusion counted, so a large file included
    // many times cannot multiply the memory either; also the bound of the top-level file. A file that
    // would pass it is not read, and the configuration's notes say so.
    std::size_t maxIncludedBytes = std::size_t(16) << 20;
    // The folder entries the expansion of one Include pattern may look at, and those of all patterns
    // in one parse together: /*/*/*/*/*/*/*/* would otherwise walk the whole file system before a
    // single file is read. A folder of included files holds tens or hundreds of them, so real
    // configurations stay far below both, and a walk this long still takes a fraction of a second.
    // A pattern stopped by either is noted, and what it matched so far is still read.
    std::size_t maxGlobEntriesPerInclude = 20000;
    std::size_t maxGlobEntries = 50000;
    // Once stop is requested the parse ends at the next line, giving what it read so far: for a caller
    // that will drop the answer.
    std::stop_token stop;

    // An unreadable file gives an empty configuration.
    SSHConfig parseFile(std::string_view path) const;
    // Relative Include paths are resolved against `configDirectory`.
    SSHConfig parse(std::string_view text, std::string_view configDirectory) const;

    // The lower-cased keyword and the rest of the line; nothing for a blank line or a comment.
    static std::optional<std::pair<std::string, std::string>> splitKeyword(std::string_view line);
    static std::vector<std::string> tokenize(std::string_view rest);

    // The words of the reader: kept keywords, lower case.
    static const std::vector<std::string_view>& keptKeywords();

    // The home directory the way ssh finds it: from the password database, not $HOME.
    static std::string userHomeDirectory();

private:
    std::string expandTilde(std::string_view path) const;
    struct ParseState {
        SSHConfig::Condition condition;
        SSHConfig& into;
        int includedFiles = 0;
        std::size_t includedBytes = 0;
        std::unordered_set<std::string> listedAliases; // into.aliases, for a look-up that stays cheap
        std::size_t globEntries = 0;
        // What the bounds left out, for the notes: each file or pattern once, in the order first met.
        struct LeftOut {
            std::vector<std::string> names;
            std::unordered_set<std::string> listed;
            void add(const std::string& name) {
                if (listed.insert(name).second)
                    names.push_back(name);
            }
        };
        LeftOut overByteBound;
        LeftOut overGlobBound;      // each stopped by its own bound
        LeftOut overGlobTotalBound; // stopped by the bound of all patterns together
        LeftOut notRegularFiles;    // FIFOs, devices and sockets, never opened
        bool overFileBound = false;
    };
    // The configuration's notes from what the bounds left out.
    void addNotes(ParseState& state) const;
    void parseText(std::string_view text, const std::string& baseDirectory, int depth,
                   ParseState& state) const;
    void include(const std::vector<std::string>& tokens, const std::string& baseDirectory, int depth,
                 ParseState& state) const;
    // The files an Include pattern names, within the bounds left to it.
    std::vector<std::string> expand(const std::string& pattern, ParseState& state) const;
};

} // namespace ravlen
