#include "AppCore/AppModel.h"
#include "AppCore/PaletteSources.h"
#include "AppCore/ToolCommands.h"
#include "AppCore/ToolLocator.h"

namespace ravlen {

std::vector<PaletteItem> AppModel::paletteItems(WindowState& window) {
    return paletteItems(window, ToolLocator::shared());
}

std::vector<PaletteItem> AppModel::paletteItems(WindowState& window, ToolLocator& tools) {
    const std::vector<DetectedAgentCLI> agents = tools.detectedAgents();
    std::vector<PaletteItem> items;
    PaletteSources::addActions(*this, window, items);
    PaletteSources::addPresets(*this, window, ToolCommands::agentPaths(agents), items);
    PaletteSources::addSavedWorkspaces(*this, items);
    PaletteSources::addHosts(*this, window, items);
    PaletteSources::addSnippets(*this, window, items);
    PaletteSources::addShells(*this, window, items);
    PaletteSources::addAgents(*this, window, agents, items);
    PaletteSources::addMultiplexers(*this, window, tools.find("tmux"), tools.find("zellij"), items);
    PaletteSources::addThemes(*this, items);
    PaletteSources::addDisplays(*this, window, items);
    PaletteSources::addMerges(*this, window, items);
    PaletteSources::addOpenPanes(*this, window, items);
    return items;
}

} // namespace ravlen
