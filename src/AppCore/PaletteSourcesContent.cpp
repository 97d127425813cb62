// The palette's entries for what the model holds: actions, presets, saved workspaces, hosts, snippets.

#include "AppCore/AppModel.h"
#include "AppCore/PaletteSources.h"
#include "Support/CaseText.h"

#include <memory>

namespace ravlen::PaletteSources {

// Puts the model behind a QPointer and hands over to the overload below, so both forms make the
// same checks when the entry runs.
std::function<void()> inWindow(AppModel& model, const WindowID& window,
                               std::function<void(AppModel&, WindowState&)> body) {
    return inWindow(QPointer<AppModel>(&model), window, std::move(body));
}

// Keeps the window's identifier, not a pointer to it, because the closure may run after the window
// or the model has gone. Both are looked up again at that moment, and if either is missing the
// entry does nothing.
std::function<void()> inWindow(QPointer<AppModel> model, const WindowID& window,
                               std::function<void(AppModel&, WindowState&)> body) {
    return [guarded = std::move(model), window, body = std::move(body)] {
        if (!guarded)
            return;
        if (WindowState* found = guarded->windows().windowWithID(window))
            body(*guarded, *found);
    };
}

// The same guard for entries that need no window: body is skipped once the model has been
// destroyed.
std::function<void()> inModel(AppModel& model, std::function<void(AppModel&)> body) {
    return [guarded = QPointer<AppModel>(&model), body = std::move(body)] {
        if (guarded)
            body(*guarded);
    };
}

void addActions(AppModel& model, const WindowState& window, Items& items) {
    for (const AppAction action : allCases<AppAction>()) {
        // Read while the list is made, so the shortcut shown is the one the settings held then; an
        // action without a chord shows an empty text.
        const auto chord = AppActions::chord(action, model.state().settings());
        // Without its window the action goes to whichever window is active then.
        auto run = inModel(model, [action, id = window.id()](AppModel& owner) {
            owner.perform(action, owner.windows().windowWithID(id));
        });
        items.push_back({"action." + std::string(caseText(action)), AppActions::title(action),
                         std::string(caseText(AppActions::category(action))), chord ? chord->symbolic() : "",
                         AppActions::symbol(action), std::move(run)});
    }
}

void addPresets(AppModel& model, const WindowState& window, const std::vector<std::string>& agentPaths,
                Items& items) {
    for (const WorkspacePreset preset : allCases<WorkspacePreset>()) {
        // The closure carries its own copy of the agent paths, since the caller's vector may be
        // gone by the time the entry runs.
        auto run = inWindow(model, window.id(), [preset, agentPaths](AppModel& owner, WindowState& asking) {
            // This preset opens nothing by itself: the fleet picker is requested for the asking
            // window, and the return keeps openPreset from running as well.
            if (preset == WorkspacePreset::sshFleet) {
                owner.requestFleetPicker(asking);
                return;
            }
            // The agent paths go only to agentCommandCenter; the other presets get an empty list
            // even when agents were found.
            owner.windows().openPreset(
                preset, {},
                preset == WorkspacePreset::agentCommandCenter ? agentPaths : std::vector<std::string>{},
                &asking);
        });
        items.push_back({"preset." + std::string(caseText(preset)),
                         "Open Preset: " + std::string(title(preset)), std::string(summary(preset)), "",
                         "square.grid.2x2", std::move(run)});
    }
}

void addSavedWorkspaces(AppModel& model, Items& items) {
    for (const WorkspaceSnapshot& snapshot : model.state().savedWorkspaces()) {
        // The whole snapshot is captured, so the entry opens the workspace as it was when the list
        // was made, even if the saved one is changed or removed in the meantime.
        auto run =
            inModel(model, [snapshot](AppModel& owner) { owner.windows().openWorkspace(snapshot, false); });
        items.push_back({"workspace." + snapshot.id.text(), "Open Workspace: " + snapshot.name,
                         std::to_string(snapshot.paneCount()) + " sessions \u2014 starts new processes", "",
                         "rectangle.3.group", std::move(run)});
    }
}

// Collects what items() needs up front, so that the entries can be built later without reading the
// model; the model is only passed on to inWindow, which checks it when an entry runs.
HostSource hostSource(AppModel& model, const WindowState& window) {
    return {QPointer<AppModel>(&model), window.id(), model.state().sshConfig(), model.state().manualHosts()};
}

Items HostSource::items() const {
    // The entries share one list of the profiles, each holding its place in it.
    const auto hosts = std::make_shared<const std::vector<SSHHostProfile>>(
        SSHHostProfile::mergeAliases(config->aliases(), saved));
    Items made;
    made.reserve(hosts->size());
    for (std::size_t index = 0; index < hosts->size(); ++index) {
        const SSHHostProfile& profile = (*hosts)[index];
        // Capturing the shared pointer keeps the list alive after items() returns. The index stays
        // right because the vector is const: the entry made for index 2 opens the third profile
        // however late it runs.
        auto run = inWindow(model, window, [hosts, index](AppModel& owner, WindowState& target) {
            owner.openSSH((*hosts)[index], target, false);
        });
        // A profile without a group shows "OpenSSH" as its detail.
        made.push_back({"ssh." + profile.id.text(), "SSH: " + profile.label,
                        profile.group.value_or("OpenSSH"), "", "network", std::move(run)});
    }
    return made;
}

void addSnippets(AppModel& model, const WindowState& window, Items& items) {
    for (const Snippet& snippet : model.state().snippets()) {
        // Only the identifier is kept, unlike a saved workspace's whole snapshot, so
        // requestSnippet is told which snippet is meant and not what it said when the list was
        // made. The focused pane is likewise read when the entry runs.
        auto run = inWindow(model, window.id(), [id = snippet.id](AppModel& owner, WindowState& target) {
            owner.requestSnippet(id, target.focusedPane(), target);
        });
        items.push_back({"snippet." + snippet.id.text(), "Snippet: " + snippet.name, snippet.templateText, "",
                         "text.badge.plus", std::move(run)});
    }
}

} // namespace ravlen::PaletteSources
