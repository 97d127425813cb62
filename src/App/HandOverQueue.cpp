#include "App/HandOverQueue.h"

#include <algorithm>

namespace ravlen {

namespace {

constexpr Scheduler::Duration handOverInterval(1000 / HandOverQueue::stepsPerSecond);

} // namespace

HandOverQueue::HandOverQueue(Scheduler& scheduler, QObject* parent)
    : QObject(parent), scheduler_(scheduler) {}

bool HandOverQueue::offer(std::vector<std::function<void()>> steps) {
    if (waiting_.size() + steps.size() > maximumWaitingSteps)
        return false;
    for (auto& step : steps)
        waiting_.push_back(std::move(step));
    scheduleNext();
    return true;
}

void HandOverQueue::scheduleNext() {
    if (scheduled_ || waiting_.empty())
        return;
    scheduled_ = true;
    Scheduler::Duration delay{0};
    if (lastStep_) {
        const auto since =
            std::chrono::duration_cast<Scheduler::Duration>(scheduler_.steadyNow() - *lastStep_);
        delay = std::max(Scheduler::Duration{0}, handOverInterval - since);
    }
    scheduler_.schedule(delay, this, [this] { runNext(); });
}

void HandOverQueue::runNext() {
    // Stays scheduled while the step runs, so a request arriving inside it (a window's first show
    // can spin the event loop) cannot start a second step beside it.
    if (!waiting_.empty()) {
        std::function<void()> step = std::move(waiting_.front());
        waiting_.pop_front();
        step();
        // Measured from the step's end: however long a window takes to build, the event loop has
        // the interval to itself before the next.
        lastStep_ = scheduler_.steadyNow();
    }
    scheduled_ = false;
    scheduleNext();
}

} // namespace ravlen
