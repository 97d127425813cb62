// The per-window modes that actions switch: the inspector panel, the full-screen workspace, and the
// toolbar's buttons.

#include "AppCore/AppModel.h"

#include <algorithm>

namespace ravlen {

std::vector<AppAction> AppModel::toolbarActions() const {
    const auto& candidates = AppActions::toolbarCandidates();
    std::vector<AppAction> actions;
    for (const std::string& entry : settings_.toolbarItems) {
        const auto action = caseFromText<AppAction>(entry);
        if (action && std::find(candidates.begin(), candidates.end(), *action) != candidates.end())
            actions.push_back(*action);
    }
    return actions;
}

void AppModel::setToolbar(AppAction action, bool shown) {
    const std::string name(caseText(action));
    std::vector<std::string> items = settings_.toolbarItems;
    std::erase(items, name);
    if (shown) {
        items.push_back(name);
        const auto& candidates = AppActions::toolbarCandidates();
        const auto position = [&](const std::string& entry) {
            const auto found = caseFromText<AppAction>(entry);
            const auto at =
                found ? std::find(candidates.begin(), candidates.end(), *found) : candidates.end();
            return static_cast<std::size_t>(at - candidates.begin()); // after every candidate when none
        };
        std::stable_sort(items.begin(), items.end(), [&](const std::string& a, const std::string& b) {
            return position(a) < position(b);
        });
    }
    AppSettings changed = settings_;
    changed.toolbarItems = std::move(items);
    setSettings(std::move(changed));
}

void AppModel::toggleInspector(InspectorKind kind, WindowState& window) {
    const bool showing = window.inspector() == kind;
    window.setInspector(showing ? std::nullopt : std::optional<InspectorKind>(kind));
    if (!window.inspector())
        focusCurrentPane(window);
}

void AppModel::toggleWorkspaceFullScreen(WindowState& window) {
    if (window.isQuickTerminal())
        return;
    // The platform window follows only where windows are shown; the modes change either way.
    WindowController* platformWindow = environment_.showsWindows ? window.controller() : nullptr;
    if (const auto restore = window.workspaceFullScreen()) {
        window.setWorkspaceFullScreen(std::nullopt);
        window.setSidebarVisible(restore->sidebarVisible);
        window.setFocusMode(restore->focusMode);
        if (restore->wasFullScreen)
            return;
        if (window.isFullScreen() && platformWindow)
            platformWindow->toggleFullScreen();
    } else {
        window.setWorkspaceFullScreen(
            WorkspaceFullScreenRestore{window.sidebarVisible(), window.focusMode(), window.isFullScreen()});
        window.setSidebarVisible(true);
        window.setFocusMode(false);
        window.setPresentationMode(false);
        if (!window.isFullScreen() && platformWindow)
            platformWindow->toggleFullScreen();
    }
    focusCurrentPane(window);
}

void AppModel::windowDidLeaveFullScreen(WindowState& window) {
    const auto restore = window.workspaceFullScreen();
    if (!restore)
        return;
    window.setWorkspaceFullScreen(std::nullopt);
    window.setSidebarVisible(restore->sidebarVisible);
    window.setFocusMode(restore->focusMode);
}

} // namespace ravlen
