#pragma once
// The clock and the delayed steps of the application (sampling, autosave, badges, launch actions), behind
// one small interface so tests drive a manual clock instead of sleeping.

#include <chrono>
#include <functional>

class QObject;

namespace ravlen {

class Scheduler {
public:
    using WallTime = std::chrono::system_clock::time_point;
    using SteadyTime = std::chrono::steady_clock::time_point;
    using Duration = std::chrono::milliseconds;

    virtual ~Scheduler() = default;

    // Both are safe to call from any thread.
    virtual WallTime now() const = 0;         // for times that are shown or stored
    virtual SteadyTime steadyNow() const = 0; // for measuring intervals

    // Runs `task` once on the GUI thread after `delay`, unless `context` is gone by then.
    virtual void schedule(Duration delay, QObject* context, std::function<void()> task) = 0;

    // The real clock and Qt timers.
    static Scheduler& system();
};

} // namespace ravlen
