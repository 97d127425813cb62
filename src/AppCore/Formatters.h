#pragma once
// The short text forms of paths, elapsed times and memory sizes that every view shows.

#include "AppCore/CommandCompletion.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ravlen::Formatters {

// The home folder itself as "~", a path inside it as "~/..."; any other path unchanged (a path that
// only shares a prefix with the home folder, such as "/home/me2", is not abbreviated).
std::string abbreviate(std::string_view path, std::string_view home);
// The same against the user's home folder.
std::string abbreviate(std::string_view path);

// Whole seconds (truncated): "42s", "2m 5s", "1h 0m".
std::string duration(double seconds);
// A finished job's badge: its name, " ended · " and its duration.
std::string completion(const CommandCompletion& finished);

// A memory size in units of 1024: "Zero KB", "N bytes" below one KB, whole KB, MB with one decimal, GB
// and larger with two, a zero fraction left out ("1 MB", "1.5 MB", "2.25 GB"). A value that rounds up to
// 1024 of a unit is shown in the next one.
std::string memory(std::uint64_t bytes);

} // namespace ravlen::Formatters
