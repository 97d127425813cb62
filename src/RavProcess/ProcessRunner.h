#pragma once
// Runs one short-lived, non-interactive tool and returns what it wrote, bounded in time, in kept
// output and by the caller's cancellation. Standard input is always the null device and the
// program is started directly from its argument vector, never through a shell.

#include "Support/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace ravlen {

struct ProcessOutput {
    // Exit code after a normal exit, the signal number after a death by signal.
    std::int32_t exitStatus = 0;
    std::string standardOutput;   // at most the cap
    std::string standardError;    // at most the cap
    bool outputTruncated = false; // standard output went past the cap and the child was killed
    bool timedOut = false;        // the time limit struck while the child was running
};

struct ProcessRunError {
    enum class Kind {
        launchFailed, // the child could not be started; `reason` is the system's text
        cancelled,    // the caller cancelled the run; the child, if started, was killed
    };
    Kind kind = Kind::launchFailed;
    std::string reason;

    static ProcessRunError launchFailed(std::string reason) {
        return {Kind::launchFailed, std::move(reason)};
    }
    static ProcessRunError cancelled() { return {Kind::cancelled, {}}; }
    bool isCancelled() const { return kind == Kind::cancelled; }
    bool operator==(const ProcessRunError&) const = default;
};

struct ProcessRequest {
    std::filesystem::path executable;   // absolute; never searched in PATH
    std::vector<std::string> arguments; // after the program name
    // When present, the child's entire environment (an empty map gives it none at all);
    // when absent, the child inherits ours.
    std::optional<std::map<std::string, std::string>> environment;
    std::optional<std::filesystem::path> currentDirectory;
    std::chrono::duration<double> timeout{10.0}; // below 10 ms acts as 10 ms
    std::int64_t maxOutputBytes = 1 << 20;       // per stream; 0 or less keeps nothing
};

// Blocks the calling thread until the run ends: call it from a worker thread. Requesting a stop
// on `stop` kills the child and ends the call with a cancelled error.
Result<ProcessOutput, ProcessRunError> runProcess(const ProcessRequest& request, std::stop_token stop = {});

} // namespace ravlen
