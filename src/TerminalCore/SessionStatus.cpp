/*
 * Words a session's status for display and a process's end for the terminal note, and compares two
 * statuses by the one payload their shared kind uses.
 */
#include "TerminalCore/SessionStatus.h"

namespace ravlen {

std::string SessionStatus::label() const {
    switch (kind) {
    case Kind::notStarted:
        return "Not started";
    case Kind::running:
        return "Running";
    case Kind::exited:
        // The value is a signal number here and an exit code below, so the kind is tested first.
        if (exitStatus.kind == PTYExitStatus::Kind::signaled)
            return "Terminated (signal " + std::to_string(exitStatus.value) + ")";
        return exitStatus.value == 0 ? "Exited" : "Exited (" + std::to_string(exitStatus.value) + ")";
    case Kind::failed:
        return "Failed: " + message;
    }
    return {};
}

bool SessionStatus::operator==(const SessionStatus& other) const {
    if (kind != other.kind)
        return false;
    switch (kind) {
    case Kind::notStarted:
        return true;
    case Kind::running:
        // A different pid means a different process, so two running statuses can still differ.
        return pid == other.pid;
    case Kind::exited:
        return exitStatus == other.exitStatus;
    case Kind::failed:
        return message == other.message;
    }
    // Reached only when kind holds none of the four named values.
    return false;
}

std::string exitReport(const PTYExitStatus& status) {
    if (status.kind == PTYExitStatus::Kind::signaled)
        return "process terminated by signal " + std::to_string(status.value);
    return "process exited with code " + std::to_string(status.value);
}

} // namespace ravlen
