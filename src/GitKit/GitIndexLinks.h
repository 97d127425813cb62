#pragma once
// Reads the paths of submodule entries (gitlinks) from a git index file without running git:
// git status looks inside every populated submodule, so the runner must know where they are.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen::gitindex {

// The gitlink paths of an index of version 2, 3 or 4 (SHA-1 or SHA-256 object names);
// nothing when the bytes are not such an index.
std::optional<std::vector<std::string>> gitlinkPaths(std::string_view index);

} // namespace ravlen::gitindex
