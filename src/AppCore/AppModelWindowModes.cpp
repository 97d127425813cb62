// The per-window modes that actions switch: the inspector panel and the full-screen workspace.

#include "AppCore/AppModel.h"

#include <algorithm>

namespace ravlen {

// Asking for the kind already on show closes the panel; asking for another kind swaps it. The
// focus goes back to the pane just when the panel has closed.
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
    // The stored record is both the flag that the mode is on and the values to go back to.
    if (const auto restore = window.workspaceFullScreen()) {
        window.setWorkspaceFullScreen(std::nullopt);
        window.setSidebarVisible(restore->sidebarVisible);
        window.setFocusMode(restore->focusMode);
        // The window was full screen before the mode began, so it stays that way.
        if (restore->wasFullScreen)
            return;
        if (window.isFullScreen() && platformWindow)
            platformWindow->toggleFullScreen();
    } else {
        // Must come before the setters below, which overwrite the values it records.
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

// Restores the modes without toggling the platform window. When toggleWorkspaceFullScreen caused
// the exit, it has already cleared the record, so this returns and nothing is restored twice.
void AppModel::windowDidLeaveFullScreen(WindowState& window) {
    const auto restore = window.workspaceFullScreen();
    if (!restore)
        return;
    window.setWorkspaceFullScreen(std::nullopt);
    window.setSidebarVisible(restore->sidebarVisible);
    window.setFocusMode(restore->focusMode);
}

} // namespace ravlen
