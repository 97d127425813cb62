// What follows a pane's foreground job ending: the completion badge and, for a long job, a notification.

#include "AppCore/PaneSessions.h"

#include "AppCore/AppState.h"
#include "AppCore/Formatters.h"
#include "TerminalCore/TerminalSession.h"

#include <chrono>

namespace ravlen {
namespace {

constexpr double badgeMinimumSeconds = 2;
constexpr std::chrono::milliseconds badgeLifetime{4000};

void dropCompletion(PaneSessions& panes, const PaneID& pane) {
    if (!panes.completions().contains(pane))
        return;
    auto remaining = panes.completions();
    remaining.erase(pane);
    panes.setCompletions(std::move(remaining));
}

} // namespace

void PaneSessions::wireJobFeedback(TerminalSession& created, const PaneID& pane) {
    connect(
        &created, &TerminalSession::foregroundJobEnded, this,
        [this, pane](const std::string& name, double seconds) { foregroundJobEnded(pane, name, seconds); });
    // A badge speaks of the program that just ended; once another takes the terminal it would name the
    // wrong one, so it goes at once.
    connect(&created, &TerminalSession::hasForegroundJobChanged, this, [this, pane, &created] {
        if (created.hasForegroundJob())
            dropCompletion(*this, pane);
    });
}

void PaneSessions::foregroundJobEnded(const PaneID& pane, const std::string& name, double duration) {
    noteCompletion(pane, name, duration);
    if (!state_.settings().notifyOnLongCommand)
        return;
    if (duration < static_cast<double>(state_.settings().longCommandSeconds))
        return;
    postNotification(name + " finished", "Ran for " + Formatters::duration(duration) + ".");
}

void PaneSessions::noteCompletion(const PaneID& pane, const std::string& name, double duration) {
    if (!state_.settings().completionFeedback || !(duration >= badgeMinimumSeconds))
        return;
    if (!session(pane))
        return;
    CommandCompletion completion{Uuid::random(), name, duration};
    const Uuid id = completion.id;
    auto completions = completions_;
    completions[pane] = std::move(completion);
    setCompletions(std::move(completions));
    // Only this badge goes: a newer one of the pane stays, one already gone stays gone.
    scheduler_.schedule(badgeLifetime, this, [this, pane, id] {
        const auto found = completions_.find(pane);
        if (found != completions_.end() && found->second.id == id)
            dropCompletion(*this, pane);
    });
}

} // namespace ravlen
