#pragma once
// A call asked for many times within one turn of the event loop runs once, on the next turn. Views
// sync this way on their models' change signals, so a burst of changes costs one update; an update
// made directly cancels the one still waiting.

#include <QObject>

#include <functional>

namespace ravlen {

class CoalescedCall {
public:
    // `call` runs in `owner`'s thread, and never after `owner` has gone.
    CoalescedCall(QObject& owner, std::function<void()> call) : owner_(owner), call_(std::move(call)) {}

    void schedule();
    void cancel() { pending_ = false; }
    bool pending() const { return pending_; }

private:
    QObject& owner_;
    std::function<void()> call_;
    bool pending_ = false;
};

} // namespace ravlen
