#pragma once
// A process's name and resource figures at one moment.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace ravlen {

struct ProcessSnapshot {
    std::int32_t pid = 0;
    std::string name; // "?" when it could not be read
    std::uint64_t residentBytes = 0;
    double cpuSeconds = 0; // user and system time together, since the start
    std::optional<std::chrono::system_clock::time_point> startDate;

    bool operator==(const ProcessSnapshot&) const = default;
};

} // namespace ravlen
