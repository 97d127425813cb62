#pragma once
// What later launches and the folder service hand to the running instance, done at a pace the GUI
// thread bears whatever the callers do: each step opens at most one window, the steps run one at a
// time with at least a `stepsPerSecond`th of a second between the end of one and the start of the
// next, and at most `maximumWaitingSteps` wait. A request that does not fit whole is refused whole,
// so its caller can be told. Between steps the event loop is free for input, repaints and signals.

#include "TerminalCore/Scheduler.h"

#include <QObject>

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace ravlen {

class HandOverQueue final : public QObject {
public:
    static constexpr int stepsPerSecond = 4;
    // Two calls' worth of paths.
    static constexpr std::size_t maximumWaitingSteps = 32;

    explicit HandOverQueue(Scheduler& scheduler = Scheduler::system(), QObject* parent = nullptr);

    // Queues the steps, the first to run as soon as the pace allows; false, with nothing queued,
    // when they would not all fit.
    bool offer(std::vector<std::function<void()>> steps);
    std::size_t waiting() const { return waiting_.size(); }

private:
    void scheduleNext();
    void runNext();

    Scheduler& scheduler_;
    std::deque<std::function<void()>> waiting_;
    bool scheduled_ = false;
    std::optional<Scheduler::SteadyTime> lastStep_;
};

} // namespace ravlen
