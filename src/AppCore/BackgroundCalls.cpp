/*
 * Keeps a table of calls by key and a process-wide count of their threads. The run template enters
 * a call in the table, launch() gives it a detached thread, and takeCurrent() later decides
 * whether its answer still counts. Stopping is only a request: the thread lives until its work
 * returns.
 */
#include "AppCore/BackgroundCalls.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace ravlen {
namespace {

struct ThreadCount {
    std::mutex lock; // guards running
    std::condition_variable changed;
    int running = 0;
};

ThreadCount& threadCount() {
    static ThreadCount* count =
        new ThreadCount; // never destroyed: detached threads may outlive static teardown
    return *count;
}

} // namespace

BackgroundCalls::BackgroundCalls(QObject* owner) : owner_(owner) {}

BackgroundCalls::~BackgroundCalls() {
    // Queued answers share this state and may arrive after the object is gone, so the entries are
    // removed as well as stopped.
    for (auto& [key, call] : state_->running)
        call.stop.request_stop();
    state_->running.clear();
}

bool BackgroundCalls::isRunning(const std::string& key) const {
    return state_->running.count(key) != 0;
}

void BackgroundCalls::stop(const std::string& key) {
    const auto found = state_->running.find(key);
    if (found == state_->running.end())
        return;
    found->second.stop.request_stop();
    state_->running.erase(found);
}

bool BackgroundCalls::takeCurrent(State& state, const std::string& key, std::uint64_t generation) {
    const auto found = state.running.find(key);
    // After calls 1 and 2 under one key the entry holds 2: answer 1 is refused and leaves the
    // entry for answer 2.
    if (found == state.running.end() || found->second.generation != generation)
        return false;
    state.running.erase(found);
    return true;
}

void BackgroundCalls::launch(std::function<void()> body) {
    ThreadCount& count = threadCount();
    {
        // Counted before the thread starts, or waitForAll() could see zero while a launched call
        // has yet to begin.
        std::lock_guard guard(count.lock);
        ++count.running;
    }
    std::thread([body = std::move(body), &count]() mutable {
        body();
        body = nullptr; // release the call's captures before counting it done
        std::lock_guard guard(count.lock);
        --count.running;
        count.changed.notify_all();
    }).detach();
}

bool BackgroundCalls::waitForAll(std::chrono::milliseconds bound) {
    ThreadCount& count = threadCount();
    std::unique_lock guard(count.lock);
    // Only threads are counted: an answer may still be queued for the GUI thread when this is
    // true.
    return count.changed.wait_for(guard, bound, [&] { return count.running == 0; });
}

} // namespace ravlen
