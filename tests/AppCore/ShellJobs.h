#pragma once
// Foreground jobs in a real shell pane, timed on the model's manual clock.

#include "common/AppTestSupport.h"

#include <chrono>

namespace ravlen::testing {

// A shell pane in a new window, started.
inline PaneID startShellPane(AppModel& model) {
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    const PaneID pane = firstPane(*window);
    model.panes().startIfNeeded(pane);
    return pane;
}

// `sleep` in the pane's foreground for `duration` on the manual clock, then interrupted; the model's
// samples see it start and end, so its end is reported as a job of exactly that duration.
inline bool runSleepJob(AppModel& model, ManualScheduler& clock, const PaneID& pane,
                        std::chrono::milliseconds duration) {
    TerminalSession* session = model.panes().session(pane);
    if (!session)
        return false;
    session->send("sleep 30\r");
    if (!waitUntil([&] {
            model.panes().sampleSessions();
            return session->hasForegroundJob() && session->foregroundProcessName() == "sleep";
        }))
        return false;
    clock.advance(duration);
    session->send("\x03");
    return waitUntil([&] {
        model.panes().sampleSessions();
        return !session->hasForegroundJob();
    });
}

} // namespace ravlen::testing
