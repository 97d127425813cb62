#pragma once
// SIGTERM, SIGINT and SIGHUP delivered on the GUI thread: the handler only writes the signal's
// number to a pipe, which the event loop reads, and the callback saves and quits there. A GUI thread
// that is busy must not keep the process alive: the same handler wakes a watchdog thread, which ends
// the panes' programs and the process itself when the callback has not run within the grace.

#include <QObject>

#include <functional>
#include <thread>

class QSocketNotifier;

namespace ravlen {

class StopSignals final : public QObject {
public:
    // From the signal to the watchdog's sweep (whose hang-up and kill follow quitting's, see
    // ProcessSweep); a callback that has begun within the grace has this much longer to end.
    static constexpr int graceMilliseconds = 3000;
    static constexpr int savingMilliseconds = 5000;

    explicit StopSignals(std::function<void(int signal)> onSignal, QObject* parent = nullptr);
    // A watchdog already woken stays: it ends the process should the teardown after the callback hang.
    ~StopSignals() override;

private:
    std::function<void(int)> onSignal_;
    QSocketNotifier* notifier_ = nullptr;
    std::thread watchdog_;
};

} // namespace ravlen
