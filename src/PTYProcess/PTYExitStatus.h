#pragma once
// How a pseudo-terminal program ended.

#include <cstdint>

namespace ravlen {

struct PTYExitStatus {
    enum class Kind { exited, signaled };

    Kind kind = Kind::exited;
    std::int32_t value = 0; // the exit code, or the number of the signal that ended the process

    static PTYExitStatus exited(std::int32_t code) { return {Kind::exited, code}; }
    static PTYExitStatus signaled(std::int32_t signal) { return {Kind::signaled, signal}; }
    // Decodes a status reported by waitpid.
    static PTYExitStatus fromWaitStatus(int waitStatus);

    // The number a shell shows in $?: the code, or 128 plus the signal (hang-up 129, kill 137).
    std::int32_t shellCode() const { return kind == Kind::exited ? value : 128 + value; }

    bool operator==(const PTYExitStatus&) const = default;
};

} // namespace ravlen
