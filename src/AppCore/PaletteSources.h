#pragma once
// The sources of the command palette's list, each appending its entries for one window in the order of
// its collection. Every entry's `run` holds copies of what it acts on, the model through a guarded
// pointer and windows by id, so an entry run after its model or a window it needs has gone does nothing.

#include "AIAssistant/AgentCLICatalog.h"
#include "AppCore/PaletteItem.h"
#include "SSHKit/SSHConfigIndex.h"
#include "SSHKit/SSHHostProfile.h"
#include "Support/Identifiers.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

class AppModel;
class WindowState;

namespace PaletteSources {

using Items = std::vector<PaletteItem>;

// A callback that runs `body` only while the model and the window of that id exist.
std::function<void()> inWindow(AppModel& model, const WindowID& window,
                               std::function<void(AppModel&, WindowState&)> body);
// The same for a model guarded already, as entries made off the GUI thread hold it.
std::function<void()> inWindow(QPointer<AppModel> model, const WindowID& window,
                               std::function<void(AppModel&, WindowState&)> body);
// A callback that runs `body` only while the model exists.
std::function<void()> inModel(AppModel& model, std::function<void(AppModel&)> body);

void addActions(AppModel& model, const WindowState& window, Items& items);
// The agent preset opens the detected agent tools.
void addPresets(AppModel& model, const WindowState& window, const std::vector<std::string>& agentPaths,
                Items& items);
void addSavedWorkspaces(AppModel& model, Items& items);

// What the hosts' entries are made of, copied, so that a long list's entries can be made on any thread:
// a configuration can list a hundred thousand hosts.
struct HostSource {
    QPointer<AppModel> model;
    WindowID window;
    std::shared_ptr<const SSHConfigIndex> config;
    std::vector<SSHHostProfile> saved;

    std::size_t count() const { return config->aliases().size() + saved.size(); }
    // No alias is resolved: opening a host needs its alias and label only.
    Items items() const;
};
// Longer host lists are for another thread.
inline constexpr std::size_t hostsGatheredAtOnce = 2000;

HostSource hostSource(AppModel& model, const WindowState& window);
void addSnippets(AppModel& model, const WindowState& window, Items& items);
void addShells(AppModel& model, const WindowState& window, Items& items);
void addAgents(AppModel& model, const WindowState& window, const std::vector<DetectedAgentCLI>& agents,
               Items& items);
void addMultiplexers(AppModel& model, const WindowState& window, const std::optional<std::string>& tmuxPath,
                     const std::optional<std::string>& zellijPath, Items& items);
void addThemes(AppModel& model, Items& items);
void addDisplays(AppModel& model, const WindowState& window, Items& items);
void addMerges(AppModel& model, const WindowState& window, Items& items);
void addOpenPanes(AppModel& model, const WindowState& window, Items& items);

} // namespace PaletteSources

} // namespace ravlen
