#pragma once
// git's own answer to "which configuration will you use here": the output of
// `git config --list --show-origin --show-scope -z`, read strictly. Anything this does not
// recognise makes the whole listing unreadable, never an entry fewer.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen::gitconfig {

struct ListedEntry {
    std::string scope;                // "system", "global", "local", "worktree" or "command"
    std::string origin;               // "file:<path>" (the path as git opened it) or "command line:"
    std::string key;                  // section and variable lower-cased by git, the subsection as written
    std::optional<std::string> value; // none for a key written without "="

    bool operator==(const ListedEntry&) const = default;
};

// The arguments after the global options that ask git for the listing.
inline constexpr std::string_view listingArguments[] = {"config", "--list", "--show-origin", "--show-scope",
                                                        "-z"};

// The entries in git's order, or nothing when `listing` is not such an output.
std::optional<std::vector<ListedEntry>> parseListing(std::string_view listing);

// The path of a "file:" origin; nothing for any other origin.
std::optional<std::string_view> originFile(std::string_view origin);

} // namespace ravlen::gitconfig
