// The one-second sampling of the sessions' processes, and its end when the application quits.

#include "AppCore/PaneSessions.h"

#include "AppCore/AppState.h"
#include "TerminalCore/TerminalSession.h"

namespace ravlen {

namespace {
constexpr std::chrono::seconds samplingInterval{1};
}

void PaneSessions::startTimer() {
    ++timerGeneration_;
    timerRunning_ = true;
    scheduleTimerTick(timerGeneration_, samplingInterval);
}

void PaneSessions::scheduleTimerTick(std::uint64_t generation, Scheduler::Duration delay) {
    scheduler_.schedule(delay, this, [this, generation, deferred = delay != samplingInterval] {
        if (!timerRunning_ || generation != timerGeneration_)
            return;
        // A sample reads every pane's processes and sets off the views' updates: right after a key it
        // would stand between the key and its echo. Once only, so steady typing cannot hold it off.
        const auto sinceTyping =
            std::chrono::duration_cast<Scheduler::Duration>(scheduler_.steadyNow() - lastTypedAt_);
        if (!deferred && sinceTyping < typingAllowance) {
            scheduleTimerTick(generation, typingAllowance - sinceTyping);
            return;
        }
        sampleSessions();
        scheduleTimerTick(generation, samplingInterval);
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
