#pragma once
// One pane's program on a pseudo-terminal. A private I/O thread does all descriptor work: it
// reads output (delivered in order, fully drained before the exit is reported), writes input
// without ever blocking the caller, resizes, answers the foreground group and reaps the child.

#include "PTYProcess/PTYError.h"
#include "PTYProcess/PTYExitStatus.h"
#include "PTYProcess/PTYLaunchConfiguration.h"
#include "Support/Result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <thread>

namespace ravlen {

class PTYProcess {
public:
    // Both run on the I/O thread. The bytes are valid during the call only.
    using OutputHandler = std::function<void(std::string_view bytes)>;
    // Called once. `identity` is the process's identity(): a caller that hands the report to another
    // thread compares it there, so a late report of an earlier process never touches a newer one.
    using ExitHandler = std::function<void(PTYExitStatus status, std::uint64_t identity)>;

    struct WindowSize {
        std::uint16_t columns = 0;
        std::uint16_t rows = 0;
        bool operator==(const WindowSize&) const = default;
    };

    // Starts the program at once.
    static Result<std::shared_ptr<PTYProcess>, PTYError> spawn(const PTYLaunchConfiguration& configuration,
                                                               OutputHandler onOutput, ExitHandler onExit);

    // Waits for a callback in progress, and no callback runs once this returns, so never release
    // the last reference while holding a lock the callbacks take. A child still running is sent
    // SIGHUP and handed to the process-wide reaper together with any kill terminate() scheduled.
    ~PTYProcess();
    PTYProcess(const PTYProcess&) = delete;
    PTYProcess& operator=(const PTYProcess&) = delete;

    pid_t pid() const { return pid_; }
    const std::string& ttyName() const { return ttyName_; }
    // Unique among all PTYProcess instances of this application run; never reused.
    std::uint64_t identity() const { return identity_; }

    // Absent until the child has been reaped.
    std::optional<PTYExitStatus> exitStatus() const;
    bool isRunning() const { return !exitStatus().has_value(); }

    // Queues the bytes and returns at once; dropped once the process has finished.
    void write(std::string_view bytes);
    // Sets the terminal's size (rows and columns raised to at least 1); returns at once.
    void resize(std::uint16_t columns, std::uint16_t rows, std::uint16_t pixelWidth = 0,
                std::uint16_t pixelHeight = 0);

    // These wait for the I/O thread; nothing once the process has finished.
    std::optional<WindowSize> windowSize() const;
    std::optional<pid_t> foregroundProcessGroup() const;
    // A group other than the program's own owns the terminal (a job the shell moved to its own group).
    bool hasForegroundJob() const;

    // Sends `signal` to the child while it has not been reaped.
    void send(int signal);
    // Sends SIGHUP to the child's process group and to the child, and SIGKILL to both after
    // `graceSeconds` unless it has ended by then, even when this object is released meanwhile.
    void terminate(double graceSeconds);

    struct Core;

private:
    PTYProcess() = default;

    pid_t pid_ = -1;
    std::string ttyName_;
    std::uint64_t identity_ = 0;
    std::shared_ptr<Core> core_;
    std::thread thread_;
};

} // namespace ravlen
