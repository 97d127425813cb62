#pragma once
// The files git says it read its configuration from, checked for what git's answer alone cannot
// tell: that another git process would read the same bytes, and that they stay within bounds.
// A path through /proc or /dev names a different file in every process (/proc/self is git's own
// process for git), so git's listing would describe a file the next command does not read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen::gitconfig {

inline constexpr std::uintmax_t largestConfigFile = 4 << 20;

// Why the configuration file `origin` (as git printed it; a relative one is relative to the
// folder git worked in, `directory` or one of its parents) cannot be relied on:
// "<file> is too large to check"; nothing when it can.
std::optional<std::string> uncheckableOrigin(std::string_view origin, const std::filesystem::path& directory);

} // namespace ravlen::gitconfig
