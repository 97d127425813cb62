#pragma once
// Quoting file paths for typing into a shell (dropped files, tool paths put into command lines).

#include <span>
#include <string>
#include <string_view>

namespace ravlen::ShellEscaping {

// One path as a single shell word: "''" for the empty path, the $'...' form when the path holds a
// control character (so nothing it contains can act as a key press), else a backslash before every
// character the shell would treat specially.
std::string escapePath(std::string_view path);

// Each path quoted, joined by single spaces, with one trailing space (as typed for a drop of several
// files); no paths give the empty text.
std::string escapePaths(std::span<const std::string> paths);

} // namespace ravlen::ShellEscaping
