#pragma once
// Starting the child of a bounded run: the executable with its argument vector, standard input
// from the null device, standard output and error into the given pipe ends, and nothing else of
// ours inherited.

#include "Support/Result.h"
#include "Support/UniqueFd.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ravlen::detail {

struct SpawnedChild {
    pid_t pid = 0;
    UniqueFd pidfd; // signals go through it, so a reaped and reused pid can never be hit
};

// Fails with the system's description of what prevented the start (missing or non-executable
// program, missing working directory...). On success the child is running and must be reaped.
Result<SpawnedChild, std::string>
spawnChild(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
           const std::optional<std::map<std::string, std::string>>& environment,
           const std::optional<std::filesystem::path>& currentDirectory, int standardOutput,
           int standardError);

} // namespace ravlen::detail
