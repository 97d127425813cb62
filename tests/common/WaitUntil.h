#pragma once
// Waiting, bounded, for something another thread, a process or the event loop brings about.

#include <chrono>
#include <functional>
#include <thread>

namespace ravlen::test {

// What runs between two checks: a short sleep, or, in tests with an application object, a turn of
// the event loop (see OffscreenApplication.h).
inline std::function<void()>& betweenChecks() {
    static std::function<void()> step = [] { std::this_thread::sleep_for(std::chrono::milliseconds(10)); };
    return step;
}

// Checks `condition` until it holds or `limit` passes; true when it held.
inline bool waitUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        betweenChecks()();
    }
    return true;
}

// Lets the checks between two waits run for `span`: for seeing that something does not happen.
inline void runFor(std::chrono::milliseconds span) {
    waitUntil([] { return false; }, span);
}

} // namespace ravlen::test
