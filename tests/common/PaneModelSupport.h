#pragma once
// Tabs of several panes, a quick terminal that counts what it was told, and a shell pane kept busy
// by a long sleep, for the tab, pane and window-move tests.

#include "common/AppTestSupport.h"
#include "common/SessionTestSupport.h"

#include <csignal>
#include <string>
#include <vector>

namespace ravlen::testing {

// A tab of `count` local shells side by side, the first focused.
inline TabModel panesTab(std::size_t count) {
    TabModel tab = shellTab();
    for (std::size_t index = 1; index < count; ++index) {
        PaneDescriptor pane;
        pane.id = PaneID::random();
        pane.kind = SessionKind::localShell();
        tab.split(tab.panes.back().id, SplitAxis::horizontal, pane, false);
    }
    tab.focusedPane = tab.panes.front().id;
    return tab;
}

struct CountingQuickTerminal final : QuickTerminal {
    explicit CountingQuickTerminal(std::vector<TabModel> tabs)
        : windowState(WindowID::random(), std::move(tabs), std::nullopt, false) {
        windowState.setIsQuickTerminal(true);
    }
    WindowState* state() const override { return const_cast<WindowState*>(&windowState); }
    WindowController* window() const override { return nullptr; }
    void show() override {}
    void updateHotKey() override {}
    void unregisterHotKey() override {}
    void applyAppearance() override {}
    void screensChanged() override { ++screenChanges; }
    void tabsDidEmpty() override { ++emptied; }
    WindowState windowState;
    int emptied = 0;
    int screenChanges = 0;
};

// What a pane running a long job looks like from outside, to compare before and after a move.
struct RunningPane {
    TerminalSession* session = nullptr;
    std::int32_t pid = 0;
    std::string text;
};

inline const char* const sleepMarker = "pane-that-moves";

// Starts the pane's shell, prints a marker and leaves `sleep 300` in the foreground.
inline std::optional<RunningPane> startSleeping(AppModel& model, const PaneID& pane) {
    model.panes().startIfNeeded(pane);
    TerminalSession* session = model.panes().session(pane);
    if (!session)
        return std::nullopt;
    session->send(std::string("echo ") + sleepMarker + "-$((6*7)); sleep 300\r");
    const bool busy = waitUntil([&] {
        model.panes().sampleSessions();
        return session->foregroundProcessName() == "sleep" &&
               contains(session->bufferText(), std::string(sleepMarker) + "-42");
    });
    if (!busy || !session->pid())
        return std::nullopt;
    return RunningPane{session, *session->pid(), session->bufferText()};
}

// The same session object, process and text, with `sleep` still in the foreground.
inline bool stillRunning(AppModel& model, const PaneID& pane, const RunningPane& before) {
    TerminalSession* session = model.panes().session(pane);
    if (session != before.session || session->pid() != before.pid || ::kill(before.pid, 0) != 0)
        return false;
    model.panes().sampleSessions();
    return session->isBusy() && session->foregroundProcessName() == "sleep" &&
           session->bufferText() == before.text;
}

} // namespace ravlen::testing
