#pragma once
// The count of a session's output bytes and the time of its latest output. The pseudo-terminal's I/O
// thread adds to it for every chunk; sampling on the GUI thread copies it into the session's fields.

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>

namespace ravlen {

class ActivityCounter {
public:
    using Time = std::chrono::system_clock::time_point;

    struct Reading {
        std::uint64_t bytes = 0;
        std::optional<Time> last;
        bool operator==(const Reading&) const = default;
    };

    void record(std::uint64_t bytes, Time at) {
        std::lock_guard lock(mutex_);
        reading_.bytes += bytes;
        reading_.last = at;
    }

    Reading read() const {
        std::lock_guard lock(mutex_);
        return reading_;
    }

private:
    mutable std::mutex mutex_; // guards reading_
    Reading reading_;
};

} // namespace ravlen
