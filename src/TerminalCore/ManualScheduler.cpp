/*
 * Keeps time as one elapsed offset that is added to a fixed wall start and a fixed steady start,
 * so both clocks step together. Scheduling files a task under its due offset and an order number,
 * and advancing takes the tasks out one by one, moves the offset to each due time and runs them.
 * One mutex covers the offset and the list.
 */
#include "TerminalCore/ManualScheduler.h"

#include <algorithm>

namespace ravlen {

ManualScheduler::ManualScheduler(WallTime start)
    : start_(start), steadyStart_(SteadyTime{} + std::chrono::hours(1)) {}

Scheduler::WallTime ManualScheduler::now() const {
    std::lock_guard lock(mutex_);
    return start_ + elapsed_;
}

Scheduler::SteadyTime ManualScheduler::steadyNow() const {
    std::lock_guard lock(mutex_);
    return steadyStart_ + elapsed_;
}

void ManualScheduler::schedule(Duration delay, QObject* context, std::function<void()> task) {
    std::lock_guard lock(mutex_);
    // A negative delay counts as zero, so no task is filed as due before the current offset.
    tasks_.push_back({elapsed_ + std::max(delay, Duration{0}), nextOrder_++, context, context != nullptr,
                      std::move(task)});
}

void ManualScheduler::advance(Duration by) {
    Duration target;
    {
        std::lock_guard lock(mutex_);
        target = elapsed_ + by;
    }
    for (;;) {
        Task next;
        {
            std::lock_guard lock(mutex_);
            auto earliest = std::min_element(tasks_.begin(), tasks_.end(), [](const Task& a, const Task& b) {
                return a.due != b.due ? a.due < b.due : a.order < b.order;
            });
            // The earliest task is looked up afresh each round because a running task may schedule
            // more: with a target of 100, a task due at 40 that schedules another 30 later sees it
            // run at 70 in the same call.
            if (earliest == tasks_.end() || earliest->due > target) {
                elapsed_ = target;
                return;
            }
            next = std::move(*earliest);
            tasks_.erase(earliest);
            elapsed_ = std::max(elapsed_, next.due);
        }
        // A task runs outside the lock: it may read the clock or schedule the next step.
        if (next.hadContext && !next.context)
            continue;
        next.run();
    }
}

std::size_t ManualScheduler::pendingTasks() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

} // namespace ravlen
