/*
 * Walks the panes of every listed window and asks PaneSessions about each; nothing is cached, so
 * each call counts afresh.
 */
#include "Panels/Hosts/HostSessions.h"

#include "AppCore/AppWindows.h"
#include "AppCore/PaneSessions.h"

namespace ravlen::HostSessions {

int openCount(const AppWindows& windows, const PaneSessions& panes, const SSHHostProfile& host) {
    int count = 0;
    for (const WindowState* window : windows.list()) {
        for (const PaneID& pane : window->allPanes()) {
            if (panes.connectsTo(pane, host))
                ++count;
        }
    }
    return count;
}

} // namespace ravlen::HostSessions
