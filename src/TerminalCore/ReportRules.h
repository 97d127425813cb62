#pragma once
// The pure rules behind a session's answers to its terminal's reports.

#include <cstdint>
#include <set>
#include <string>
#include <string_view>

namespace ravlen::ReportRules {

// A program's title without control scalars below 32 and without 127 (C1 controls stay), cut to its
// first 200 scalars.
std::string filteredTitle(std::string_view raw);

// "localhost", the host name lower-cased, and its first non-empty dot-separated part.
std::set<std::string> localHostNames(std::string_view hostName);
// The names for this machine, read from the system once per run.
const std::set<std::string>& localHostNames();

// A cell count or a size in points, as the pseudo-terminal's window size takes it: truncated,
// clamped to 0...65535.
std::uint16_t clampedCount(int count);
std::uint16_t clampedExtent(double points);

} // namespace ravlen::ReportRules
