#pragma once
// Where a session's process stands: not started, running, ended, or never started because the spawn
// failed.

#include "PTYProcess/PTYExitStatus.h"

#include <cstdint>
#include <string>

namespace ravlen {

struct SessionStatus {
    enum class Kind { notStarted, running, exited, failed };

    Kind kind = Kind::notStarted;
    std::int32_t pid = 0;     // running
    PTYExitStatus exitStatus; // exited
    std::string message;      // failed

    static SessionStatus notStarted() { return {}; }
    static SessionStatus running(std::int32_t pid) { return {Kind::running, pid, {}, {}}; }
    static SessionStatus exited(PTYExitStatus status) { return {Kind::exited, 0, status, {}}; }
    static SessionStatus failed(std::string message) { return {Kind::failed, 0, {}, std::move(message)}; }

    bool isRunning() const { return kind == Kind::running; }
    // "Running", "Exited (2)", "Terminated (signal 9)", "Failed: ..." as the pane views show it.
    std::string label() const;

    // Same case and equal payload; fields of other cases do not take part.
    bool operator==(const SessionStatus& other) const;
};

// The bracketed note written into the terminal when the process ends: "process exited with code 0",
// "process terminated by signal 9".
std::string exitReport(const PTYExitStatus& status);

} // namespace ravlen
