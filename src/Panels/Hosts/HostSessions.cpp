#include "Panels/Hosts/HostSessions.h"

#include "AppCore/AppWindows.h"
#include "AppCore/PaneSessions.h"
#include "TerminalCore/TerminalSession.h"

namespace ravlen::HostSessions {

int openCount(const AppWindows& windows, const PaneSessions& panes, std::string_view alias) {
    int count = 0;
    for (const WindowState* window : windows.list()) {
        for (const PaneID& pane : window->allPanes()) {
            const auto index = window->tabIndex(pane);
            const PaneDescriptor* descriptor = index ? window->tabs()[*index].descriptor(pane) : nullptr;
            const auto* ssh = descriptor ? std::get_if<SessionKind::Ssh>(&descriptor->kind.value) : nullptr;
            if (!ssh || ssh->hostAlias != alias)
                continue;
            const TerminalSession* session = panes.session(pane);
            if (session && session->status().isRunning())
                ++count;
        }
    }
    return count;
}

} // namespace ravlen::HostSessions
