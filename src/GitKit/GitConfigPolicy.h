#pragma once
// What the configuration git lists may make status, diff or log start, and how the runner keeps
// it from doing so. A key that names a program is recognised by its shape, so a key this does
// not know is refused rather than let through; the known ones are either switched off by the
// runner's fixed options, switched off by entries handed to git, or used only by commands the
// runner never starts. A key in a section the installed git does not know at all is read by no
// command of git's own, so from the user's own or the system's files it is let be; the
// repository's files get no such leave.

#include "GitKit/GitConfigListing.h"
#include "Support/Result.h"

#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravlen::gitconfig {

// Configuration entries (key, value) git is given above every file.
using Overrides = std::vector<std::pair<std::string, std::string>>;

// The configuration sections the installed git knows (lower case), asked only when needed; none when
// git could not tell.
using KnownSections = std::function<const std::set<std::string>*()>;

// The sections named in the output of `git help --config` (one key a line, "<...>" and "*" standing
// for any part); none when the output names no key.
std::optional<std::set<std::string>> sectionsFromHelp(std::string_view help);

// Whose a configuration file of `scope` is, as said before its name: "the repository's" (local,
// worktree), "your" (global), "the system's" (system).
std::string fileOwner(std::string_view scope);

// The entries that switch off every filter driver and every configured hook the listing names, or
// why git must not run: "<owner> file <file> sets <key>, which starts a program". A key of the user's
// or the system's files that names a program but lies in a section `known` does not hold is let be;
// without `known` it is refused like every other.
Result<Overrides, std::string> judge(const std::vector<ListedEntry>& entries,
                                     const KnownSections& known = {});

// Entries that make the named filter drivers run nothing and not be required.
Overrides neutralisingEntries(const std::vector<std::string>& drivers);

} // namespace ravlen::gitconfig
