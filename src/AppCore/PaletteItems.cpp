/*
 * Collects the command palette's entries for one window by calling each source in turn on one
 * shared list. The order of the calls is the order of the rows for an empty query and between
 * equal scores. Hosts are made on the spot or left as a callable for later, depending on the
 * caller and on how many there are.
 */
#include "AppCore/AppModel.h"
#include "AppCore/PaletteSources.h"
#include "AppCore/ToolCommands.h"
#include "AppCore/ToolLocator.h"

#include <iterator>

namespace ravlen {

std::vector<PaletteItem> AppModel::paletteItems(WindowState& window) {
    return paletteItems(window, ToolLocator::shared());
}

std::vector<PaletteItem> AppModel::paletteItems(WindowState& window, ToolLocator& tools) {
    PaletteGathering gathered = gather(window, tools, true);
    return std::move(gathered.items);
}

AppModel::PaletteGathering AppModel::gatherPaletteItems(WindowState& window) {
    return gather(window, ToolLocator::shared(), false);
}

AppModel::PaletteGathering AppModel::gather(WindowState& window, ToolLocator& tools, bool hostsAtOnce) {
    // Detected once, so that the presets and the agent entries work from the same list.
    const std::vector<DetectedAgentCLI> agents = tools.detectedAgents();
    PaletteGathering gathered;
    std::vector<PaletteItem>& items = gathered.items;
    PaletteSources::addActions(*this, window, items);
    PaletteSources::addPresets(*this, window, ToolCommands::agentPaths(agents), items);
    PaletteSources::addSavedWorkspaces(*this, items);
    // Taken before any host is added: the index where host entries belong, also when they are made
    // later.
    gathered.hostsAt = items.size();
    PaletteSources::HostSource hosts = PaletteSources::hostSource(*this, window);
    // 2000 hosts are still made here, 2001 are deferred, unless the caller wants them at once.
    if (hostsAtOnce || hosts.count() <= PaletteSources::hostsGatheredAtOnce) {
        PaletteSources::Items made = hosts.items();
        items.insert(items.end(), std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    } else {
        // The callable owns the host source, so it needs neither `window` nor this call's locals
        // when it runs.
        gathered.laterHosts = [hosts = std::move(hosts)] { return hosts.items(); };
    }
    PaletteSources::addSnippets(*this, window, items);
    PaletteSources::addShells(*this, window, items);
    PaletteSources::addAgents(*this, window, agents, items);
    PaletteSources::addMultiplexers(*this, window, tools.find("tmux"), tools.find("zellij"), items);
    PaletteSources::addThemes(*this, items);
    PaletteSources::addDisplays(*this, window, items);
    PaletteSources::addMerges(*this, window, items);
    PaletteSources::addOpenPanes(*this, window, items);
    return gathered;
}

} // namespace ravlen
