#pragma once
// The command lines that start the tools the palette offers. A tool's path is put in as one quoted shell
// word: the folder it was found in may hold spaces or shell characters, which must neither split the
// path nor run as shell syntax.

#include "AIAssistant/AgentCLICatalog.h"
#include "WorkspaceKit/WorkspacePreset.h"

#include <string>
#include <vector>

namespace ravlen {
class ToolLocator;
}

namespace ravlen::ToolCommands {

// Attaches to the tmux session "ravlen", creating it when there is none.
std::string tmuxSession(const std::string& tmuxPath);
// Attaches to the zellij session "ravlen", creating it when there is none.
std::string zellijSession(const std::string& zellijPath);
std::string agent(const std::string& executablePath);
// The detected tools' paths as found, for the agent preset (which quotes each path itself).
std::vector<std::string> agentPaths(const std::vector<DetectedAgentCLI>& agents);
// What a preset opened from a menu or the sidebar starts its agent panes with: the detected tools for
// the agent preset, nothing for the others.
std::vector<std::string> presetAgentPaths(WorkspacePreset preset, ToolLocator& tools);

} // namespace ravlen::ToolCommands
