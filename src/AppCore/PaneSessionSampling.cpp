// The one-second sampling of the sessions' processes, and its end when the application quits.

#include "AppCore/PaneSessions.h"

#include "AppCore/AppState.h"
#include "TerminalCore/TerminalSession.h"

namespace ravlen {

void PaneSessions::startTimer() {
    ++timerGeneration_;
    timerRunning_ = true;
    scheduleTimerTick(timerGeneration_);
}

void PaneSessions::scheduleTimerTick(std::uint64_t generation) {
    scheduler_.schedule(std::chrono::seconds(1), this, [this, generation] {
        if (!timerRunning_ || generation != timerGeneration_)
            return;
        sampleSessions();
        scheduleTimerTick(generation);
    });
}

void PaneSessions::sampleSessions() {
    // Copied: a sample may report a job's end, and what that starts must not disturb this walk.
    const auto sessions = sessions_;
    for (const auto& [pane, session] : sessions)
        session->refreshProcessState();
    bumpTick();
}

void PaneSessions::terminateAll() {
    terminating_ = true;
    timerRunning_ = false;
    ++timerGeneration_;
    for (const auto& [pane, running] : sessions_)
        running->terminate();
}

} // namespace ravlen
