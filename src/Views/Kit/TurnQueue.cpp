/*
 * Keeps the waiting calls in one queue object, created on first use and owned by the application.
 * Adding a call starts a zero-length single-shot timer; each timeout runs one call and starts the
 * timer again while more wait.
 */
#include "Views/Kit/TurnQueue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <utility>

namespace ravlen::TurnQueue {

namespace {

class Queue final : public QObject {
public:
    explicit Queue(QObject* parent) : QObject(parent) {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { runOne(); });
    }

    void add(QObject& context, std::function<void()> call) {
        calls_.push_back({QPointer<QObject>(&context), std::move(call)});
        if (!timer_.isActive())
            timer_.start(0);
    }

private:
    struct Waiting {
        QPointer<QObject> context;
        std::function<void()> call;
    };

    void runOne() {
        while (!calls_.empty()) {
            // Taken off the queue before it runs, since the call may itself enqueue more.
            Waiting next = std::move(calls_.front());
            calls_.pop_front();
            // A call whose context is gone is skipped without costing a turn.
            if (next.context) {
                next.call();
                break;
            }
        }
        if (!calls_.empty())
            timer_.start(0);
    }

    QTimer timer_;
    std::deque<Waiting> calls_;
};

} // namespace

void enqueue(QObject& context, std::function<void()> call) {
    // Made with the application and gone with it.
    static QPointer<Queue> queue;
    if (!queue)
        queue = new Queue(QCoreApplication::instance());
    queue->add(context, std::move(call));
}

} // namespace ravlen::TurnQueue
