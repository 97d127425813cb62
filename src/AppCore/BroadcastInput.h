#pragma once
// Broadcast input: what is typed or pasted in one pane of a broadcasting tab also reaches the tab's
// other running panes; a line that looks destructive or runs with administrator rights is held until
// the user answers the window's command confirmation. Each broadcasting tab keeps a line tracker, so a
// line typed a key at a time is rated once it is complete.

#include "AppCore/WindowState.h"
#include "Support/Identifiers.h"
#include "TerminalCore/BroadcastLineTracker.h"

#include <QObject>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace ravlen {

class TerminalSession;

class BroadcastInput final : public QObject {
    Q_OBJECT

public:
    // How the group finds a pane's session and the window holding a pane; either may answer none.
    struct Lookups {
        std::function<TerminalSession*(const PaneID&)> session;
        std::function<WindowState*(const PaneID&)> windowContaining;
        // The host a pane's shell runs on, none for this computer.
        std::function<std::optional<std::string>(const PaneID&)> remoteHost;
    };
    explicit BroadcastInput(Lookups lookups, QObject* parent = nullptr);

    // Turns the selected tab's broadcasting off, or asks to turn it on (a tab of two panes or more).
    void requestToggle(WindowState& window);
    // Turns it on with a fresh line tracker, when the window still has the tab.
    void enable(const TabID& tab, WindowState& window);
    // The running panes of the pane's broadcasting tab other than the pane, depth first; none when
    // the tab does not broadcast.
    std::vector<PaneID> targets(const PaneID& pane, const WindowState& window) const;
    const std::map<TabID, BroadcastGuard::LineTracker>& lineTrackers() const { return lineTrackers_; }
    // The tab left its window: its line tracker goes.
    void forgetTab(const TabID& tab) { lineTrackers_.erase(tab); }
    // Typed or pasted bytes of a pane, from its session's user-input tap.
    void handleUserInput(const PaneID& source, const std::string& bytes);

private:
    Lookups lookups_;
    std::map<TabID, BroadcastGuard::LineTracker> lineTrackers_;
};

} // namespace ravlen
