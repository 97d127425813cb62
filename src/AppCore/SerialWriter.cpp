/*
 * Runs jobs on one worker thread through a single waiting slot, guarded by a mutex and one
 * condition variable. Enqueue fills the slot, and drain takes the job out and runs it with the
 * lock released. The calls that wait or shut down watch the same flags.
 */
#include "AppCore/SerialWriter.h"

namespace ravlen {

SerialWriter::SerialWriter(QObject* owner) : owner_(owner) {}

SerialWriter::~SerialWriter() {
    std::function<void()> dropped;
    {
        std::lock_guard guard(shared_->lock);
        shared_->closing = true;
        dropped = std::exchange(shared_->waiting, nullptr);
        shared_->changed.notify_all();
    }
    if (thread_.joinable())
        thread_.join();
    shared_->ended = true;
}

void SerialWriter::enqueue(std::function<void()> job) {
    std::function<void()> dropped;
    {
        std::lock_guard guard(shared_->lock);
        dropped = std::exchange(shared_->waiting, std::move(job));
        shared_->changed.notify_all();
    }
    if (!thread_.joinable())
        thread_ = std::thread([this] { drain(); });
}

void SerialWriter::settle() {
    // Declared before the guard, so it is destroyed after the lock is released: the destructors of
    // a dropped job's captures never run under the mutex.
    std::function<void()> dropped;
    std::unique_lock guard(shared_->lock);
    dropped = std::exchange(shared_->waiting, nullptr);
    shared_->changed.wait(guard, [this] { return !shared_->running; });
}

void SerialWriter::waitUntilWritten() {
    std::unique_lock guard(shared_->lock);
    shared_->changed.wait(guard, [this] { return !shared_->waiting && !shared_->running; });
}

void SerialWriter::drain() {
    Shared& shared = *shared_;
    std::unique_lock guard(shared.lock);
    for (;;) {
        shared.changed.wait(guard, [&] { return shared.waiting || shared.closing; });
        if (shared.closing)
            return;
        std::function<void()> job = std::exchange(shared.waiting, nullptr);
        shared.running = true;
        guard.unlock();
        job();
        job = nullptr; // its captures go before the write counts as ended
        guard.lock();
        shared.running = false;
        shared.changed.notify_all();
    }
}

bool SerialWriter::takeNewer(Shared& shared, std::uint64_t ticket) {
    // Once ticket 5 was delivered, a late answer for ticket 4 or a second one for 5 is refused,
    // while 6 passes and becomes the new mark.
    if (shared.ended || ticket <= shared.delivered)
        return false;
    shared.delivered = ticket;
    return true;
}

} // namespace ravlen
