#pragma once
// The short text forms of paths and elapsed times that every view shows.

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

} // namespace ravlen::Formatters
