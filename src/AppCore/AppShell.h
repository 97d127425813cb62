#pragma once
// The application object above the model: menus, the settings window, the pane context menu and
// bringing the application forward. The model holds none while it is not the running application's.

#include "Support/Identifiers.h"

class QMenu;

namespace ravlen {

class WindowState;

class AppShell {
public:
    virtual ~AppShell() = default;

    // Builds the menus again so changed shortcuts show.
    virtual void rebuildMenu() = 0;
    // The context menu of a pane in a window; the caller owns it.
    virtual QMenu* makeContextMenu(const PaneID& pane, WindowState& window) = 0;
    virtual void openSettings() = 0;
    virtual void activate() = 0;
};

} // namespace ravlen
