#pragma once
// Reads git configuration files without running git, for the two things the runner must know
// before it starts git: which filter drivers a file defines and which files it includes.

#include <string>
#include <string_view>
#include <vector>

namespace ravlen::gitconfig {

struct Findings {
    std::vector<std::string> filterDrivers; // driver names as git keys them (the subsection)
    std::vector<std::string> includePaths;  // include.path and includeIf.*.path values, as written
};

// Follows git's syntax closely, but where git would stop at a malformed line this reader skips
// the line and goes on: finding a driver too many is harmless, missing one is not.
Findings scan(std::string_view text);

} // namespace ravlen::gitconfig
