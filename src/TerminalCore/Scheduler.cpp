/*
 * Supplies the process-wide scheduler, created on first request, that reads the system clocks and
 * delays tasks with single-shot Qt timers.
 */
#include "TerminalCore/Scheduler.h"

#include <QTimer>

namespace ravlen {
namespace {

class SystemScheduler final : public Scheduler {
public:
    WallTime now() const override { return std::chrono::system_clock::now(); }
    SteadyTime steadyNow() const override { return std::chrono::steady_clock::now(); }
    void schedule(Duration delay, QObject* context, std::function<void()> task) override {
        // Qt runs the task in the thread of `context` and drops it if `context` is destroyed
        // first.
        QTimer::singleShot(delay, context, std::move(task));
    }
};

} // namespace

Scheduler& Scheduler::system() {
    static SystemScheduler scheduler;
    return scheduler;
}

} // namespace ravlen
