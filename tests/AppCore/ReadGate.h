#pragma once
// Holds background work at a point the test chooses: while the gate is closed the work waits until the test
// opens it, or until its stop token is requested, at most ten seconds.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stop_token>

namespace ravlen::testing {

class ReadGate {
public:
    void open() {
        std::lock_guard guard(lock_);
        open_ = true;
        changed_.notify_all();
    }

    void close() {
        std::lock_guard guard(lock_);
        open_ = false;
    }

    // True when opened; false when stopped or timed out.
    bool pass(std::stop_token stop) {
        std::stop_callback wake(stop, [this] {
            std::lock_guard guard(lock_);
            changed_.notify_all();
        });
        std::unique_lock guard(lock_);
        changed_.wait_for(guard, std::chrono::seconds(10), [&] { return open_ || stop.stop_requested(); });
        if (stop.stop_requested())
            stopped_ = true;
        return open_ && !stop.stop_requested();
    }

    bool sawStop() {
        std::lock_guard guard(lock_);
        return stopped_;
    }

private:
    std::mutex lock_; // guards open_, stopped_
    std::condition_variable changed_;
    bool open_ = false;
    bool stopped_ = false;
};

} // namespace ravlen::testing
