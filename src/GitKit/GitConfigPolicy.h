#pragma once
// What the configuration git lists may make status, diff or log start, and how the runner keeps
// it from doing so. A key that names a program is recognised by its shape, so a key this does
// not know is refused rather than let through; the known ones are either switched off by the
// runner's fixed options, switched off by entries handed to git, or used only by commands the
// runner never starts.

#include "GitKit/GitConfigListing.h"
#include "Support/Result.h"

#include <string>
#include <utility>
#include <vector>

namespace ravlen::gitconfig {

// Configuration entries (key, value) git is given above every file.
using Overrides = std::vector<std::pair<std::string, std::string>>;

// The entries that switch off every filter driver and every configured hook the listing names, or
// why git must not run: "<file> sets <key>, which starts a program".
Result<Overrides, std::string> judge(const std::vector<ListedEntry>& entries);

// Entries that make the named filter drivers run nothing and not be required.
Overrides neutralisingEntries(const std::vector<std::string>& drivers);

} // namespace ravlen::gitconfig
