#pragma once
// The inputs of a preset build.

#include "WorkspaceKit/SessionKind.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

struct PresetOptions {
    std::optional<std::string> workingDirectory; // for every local, command and agent pane; never ssh
    std::vector<SessionKind::Ssh> hosts;         // the fleet's ssh hosts, in order, unfiltered
    // The executable paths of the agent tools for the agent command center. Each is quoted as one
    // shell word when it becomes a pane's command line.
    std::vector<std::string> agentCommands;
    std::int64_t screenCount = 1;       // attached displays; only the dual-monitor preset reads it
    std::int64_t maxPanesPerWindow = 1; // at least 1

    PresetOptions() = default;
    PresetOptions(std::optional<std::string> workingDirectory, std::vector<SessionKind::Ssh> hosts,
                  std::vector<std::string> agentCommands, std::int64_t screenCount,
                  std::int64_t maxPanesPerWindow)
        : workingDirectory(std::move(workingDirectory)), hosts(std::move(hosts)),
          agentCommands(std::move(agentCommands)), screenCount(screenCount),
          maxPanesPerWindow(std::max<std::int64_t>(1, maxPanesPerWindow)) {}

    bool operator==(const PresetOptions&) const = default;
};

} // namespace ravlen
