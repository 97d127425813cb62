/*
 * Builds shell command lines by escaping the tool's path and appending fixed arguments, and
 * collects raw agent paths for presets.
 */
#include "AppCore/ToolCommands.h"

#include "AppCore/ToolLocator.h"
#include "Support/ShellEscaping.h"

namespace ravlen::ToolCommands {

std::string tmuxSession(const std::string& tmuxPath) {
    return ShellEscaping::escapePath(tmuxPath) + " new-session -A -s ravlen";
}

std::string zellijSession(const std::string& zellijPath) {
    return ShellEscaping::escapePath(zellijPath) + " attach -c ravlen";
}

std::string agent(const std::string& executablePath) {
    return ShellEscaping::escapePath(executablePath);
}

std::vector<std::string> agentPaths(const std::vector<DetectedAgentCLI>& agents) {
    std::vector<std::string> paths;
    for (const DetectedAgentCLI& agent : agents)
        paths.push_back(agent.executablePath);
    return paths;
}

std::vector<std::string> presetAgentPaths(WorkspacePreset preset, ToolLocator& tools) {
    // Returns before asking the locator, so opening another preset never causes a scan for agent
    // tools.
    if (preset != WorkspacePreset::agentCommandCenter)
        return {};
    // Paths stay unescaped here; escaping them too would quote them twice.
    return agentPaths(tools.detectedAgents());
}

} // namespace ravlen::ToolCommands
