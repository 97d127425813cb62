#pragma once
// The wildcard patterns of a configuration's Host lines, filed by the literal text a matching alias must
// begin or end with, so an alias is tested only against the patterns that can match it. A pattern is
// filed under the longer of its literal prefix (before the first "*" or "?") and its literal suffix
// (after the last one); only a pattern with neither ("*", "*web*") is tested against every alias.
// Matching is by bytes, so a literal part of a pattern matches only the same bytes: the filing loses no
// match.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

class SSHPatternIndex {
public:
    // `pattern` is held as a view: its text must outlive the index. `run` is the caller's number for
    // the Host line it belongs to.
    void add(std::string_view pattern, std::size_t run);
    // Called once, after the last add and before any look-up.
    void finish();
    // Appends the run of every filed pattern that matches `alias`, in no particular order, a run once
    // for each of its patterns that matches.
    void appendMatchingRuns(std::string_view alias, std::vector<std::size_t>& runs) const;

private:
    struct Filed {
        std::string_view pattern;
        std::size_t run = 0;
    };
    // Patterns by a literal key a text must begin with; look-ups visit only the keys that do.
    class KeyTable {
    public:
        void add(std::string key, Filed filed);
        void finish();
        bool empty() const { return items_.empty(); }
        template <class Visit> void forEachKeyStarting(std::string_view text, Visit visit) const;

    private:
        std::vector<std::pair<std::string, Filed>> items_; // sorted by key once finished
        // One per distinct key, in key order: where its items start, and the nearest earlier key that is
        // a proper prefix of it (or none).
        struct Key {
            std::size_t first = 0;
            std::size_t end = 0;
            std::size_t shorter = 0;
        };
        std::vector<Key> keys_;
    };

    KeyTable prefixes_;
    KeyTable suffixes_; // keyed by the suffix reversed, looked up with the alias reversed
    std::vector<Filed> unanchored_;
};

} // namespace ravlen
