#pragma once
// A scheduler whose clock moves only when told to: tests advance it and the due tasks run in order.

#include "TerminalCore/Scheduler.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <mutex>
#include <vector>

namespace ravlen {

class ManualScheduler final : public Scheduler {
public:
    explicit ManualScheduler(WallTime start = WallTime{} + std::chrono::hours(24 * 365 * 50));

    WallTime now() const override;
    SteadyTime steadyNow() const override;
    void schedule(Duration delay, QObject* context, std::function<void()> task) override;

    // Moves the clock forward, running every task that falls due on the way at its own time, earliest
    // first (tasks due at the same time in the order they were scheduled).
    void advance(Duration by);
    std::size_t pendingTasks() const;

private:
    struct Task {
        Duration due;
        std::uint64_t order = 0;
        QPointer<QObject> context;
        bool hadContext = false;
        std::function<void()> run;
    };

    mutable std::mutex mutex_; // guards elapsed_, tasks_, nextOrder_
    WallTime start_;
    SteadyTime steadyStart_;
    Duration elapsed_{0};
    std::vector<Task> tasks_;
    std::uint64_t nextOrder_ = 0;
};

} // namespace ravlen
