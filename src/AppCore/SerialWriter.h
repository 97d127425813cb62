#pragma once
// Writes of one file handed over from the GUI thread and run on a thread of the writer's own, one at a time
// and in the order handed over, so that a long write never holds up the windows. At most one write waits
// behind the one running: a newer one replaces it (the newest wins), so nothing older is ever written after
// something newer. Each write's answer comes back to the GUI thread, where one older than an answer already
// delivered is dropped. A write made at once (writeNow) first drops the waiting write and waits out the
// running one. Destroying the writer lets the running write end, drops the waiting one, joins the thread and
// delivers nothing more.

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>

namespace ravlen {

class SerialWriter {
public:
    // `owner` lives on the GUI thread and owns this object; answers are delivered only while it lives.
    explicit SerialWriter(QObject* owner);
    ~SerialWriter();
    SerialWriter(const SerialWriter&) = delete;
    SerialWriter& operator=(const SerialWriter&) = delete;

    // Called on the GUI thread. Runs `write()` on the writer's thread once the running write has ended,
    // unless a newer write is handed over first, then `deliver(answer)` on the GUI thread. `write` must own
    // everything it touches and must not throw.
    template <class Write, class Deliver> void hand(Write write, Deliver deliver);

    // Called on the GUI thread. Drops the waiting write, waits for the running one, then runs `write()` here
    // and delivers its answer at once; the answer of any earlier write still on its way is dropped.
    template <class Write, class Deliver> void writeNow(Write write, Deliver deliver);

    // Called on the GUI thread. Drops the waiting write and returns once none is running: nothing handed
    // over so far is written after it.
    void settle();
    // Called on the GUI thread. Returns once every write handed over so far has been written or dropped;
    // the last answer may still be on its way to the GUI thread.
    void waitUntilWritten();

private:
    struct Shared {
        std::mutex lock; // guards waiting, running and closing
        std::condition_variable changed;
        std::function<void()> waiting;
        bool running = false;
        bool closing = false;
        // Touched only on the GUI thread.
        std::uint64_t delivered = 0; // the ticket of the newest write whose answer was delivered
        bool ended = false;          // the writer is gone: nothing more is delivered
    };

    // Puts `job` in place of the waiting one and starts the thread on first use.
    void enqueue(std::function<void()> job);
    // The thread's loop: runs each job taken from `waiting` until closing.
    void drain();
    // True when the answer of write `ticket` is to be delivered; it is then the newest delivered.
    static bool takeNewer(Shared& shared, std::uint64_t ticket);

    QPointer<QObject> owner_;
    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::uint64_t handed_ = 0; // tickets given so far, in order
    std::thread thread_;
};

template <class Write, class Deliver> void SerialWriter::hand(Write write, Deliver deliver) {
    using Answer = std::invoke_result_t<Write&>;
    auto job = [write = std::move(write), deliver = std::move(deliver), ticket = ++handed_, owner = owner_,
                shared = shared_]() mutable {
        auto answer = std::make_shared<Answer>(write());
        // Posted to the application object, which outlives every owner; only the GUI thread looks at the
        // owner and at what was delivered.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [deliver = std::move(deliver), answer = std::move(answer), ticket, owner = std::move(owner),
             shared = std::move(shared)]() mutable {
                if (!owner || !takeNewer(*shared, ticket))
                    return;
                deliver(std::move(*answer));
            },
            Qt::QueuedConnection);
    };
    enqueue([shared = std::make_shared<decltype(job)>(std::move(job))] { (*shared)(); });
}

template <class Write, class Deliver> void SerialWriter::writeNow(Write write, Deliver deliver) {
    settle();
    auto answer = write();
    shared_->delivered = ++handed_;
    deliver(std::move(answer));
}

} // namespace ravlen
