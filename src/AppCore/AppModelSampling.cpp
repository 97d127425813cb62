// What follows a pane's foreground job ending: the completion badge and, for a long job, a notification.

#include "AppCore/AppModel.h"

#include "AppCore/Formatters.h"

#include <chrono>

namespace ravlen {
namespace {

constexpr double badgeMinimumSeconds = 2;
constexpr std::chrono::milliseconds badgeLifetime{4000};

} // namespace

void AppModel::wireJobFeedback(TerminalSession& created, const PaneID& pane) {
    connect(
        &created, &TerminalSession::foregroundJobEnded, this,
        [this, pane](const std::string& name, double seconds) { foregroundJobEnded(pane, name, seconds); });
}

void AppModel::foregroundJobEnded(const PaneID& pane, const std::string& name, double duration) {
    noteCompletion(pane, name, duration);
    if (!settings_.notifyOnLongCommand)
        return;
    if (duration < static_cast<double>(settings_.longCommandSeconds))
        return;
    postNotification(name + " finished", "Ran for " + Formatters::duration(duration) + ".");
}

void AppModel::noteCompletion(const PaneID& pane, const std::string& name, double duration) {
    if (!settings_.completionFeedback || !(duration >= badgeMinimumSeconds))
        return;
    if (!session(pane))
        return;
    CommandCompletion completion{Uuid::random(), name, duration};
    const Uuid id = completion.id;
    auto completions = completions_;
    completions[pane] = std::move(completion);
    setCompletions(std::move(completions));
    // Only this badge goes: a newer one of the pane stays, one already gone stays gone.
    scheduler().schedule(badgeLifetime, this, [this, pane, id] {
        const auto found = completions_.find(pane);
        if (found == completions_.end() || found->second.id != id)
            return;
        auto remaining = completions_;
        remaining.erase(pane);
        setCompletions(std::move(remaining));
    });
}

} // namespace ravlen
