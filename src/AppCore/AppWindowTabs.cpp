// Taking a tab out of a window and selecting one. They live with the windows because a window's last
// tab takes the window with it: closing, moving and detaching all end here, and the path runs from the
// model to the windows only.

#include "AppCore/AppWindows.h"

#include "AppCore/QuickTerminal.h"

#include <algorithm>

namespace ravlen {

void AppWindows::removeTab(std::size_t index, WindowState& window) {
    if (index >= window.tabs().size())
        return;
    const TabID removed = window.tabs()[index].id;
    auto tabs = window.tabs();
    tabs.erase(tabs.begin() + static_cast<std::ptrdiff_t>(index));
    window.setTabs(std::move(tabs));
    auto broadcasting = window.broadcastTabs();
    broadcasting.erase(removed);
    window.setBroadcastTabs(std::move(broadcasting));
    lookups_.forgetTab(removed);

    if (window.tabs().empty()) {
        if (window.isQuickTerminal()) {
            // It never goes through removeWindow: its question goes with its last tab, and a held
            // broadcast line is released.
            if (window.sheet())
                window.setSheet(std::nullopt);
            if (QuickTerminal* quick = lookups_.quickTerminal())
                quick->tabsDidEmpty();
        } else {
            removeWindow(window);
        }
        return;
    }
    if (window.selectedTabID() == removed)
        window.setSelectedTabID(window.tabs()[std::min(index, window.tabs().size() - 1)].id);
    lookups_.focusCurrentPane(window);
    scheduleAutosave();
}

void AppWindows::selectTab(const TabID& tab, WindowState& window) {
    if (!window.tabIndex(tab))
        return;
    window.setSelectedTabID(tab);
    lookups_.focusCurrentPane(window);
    scheduleAutosave();
}

} // namespace ravlen
