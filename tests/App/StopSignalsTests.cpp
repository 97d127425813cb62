// A stop signal ends the program whatever its event loop does: run against a small program that
// installs StopSignals, starts a pane-like program and then keeps its event loop free or blocks it.

#include "App/ProcessSweep.h"
#include "App/StopSignals.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The probe program running, its standard output read line by line.
class RunningProbe {
public:
    explicit RunningProbe(const char* mode) {
        int output[2];
        if (::pipe(output) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(output[1], STDOUT_FILENO);
            ::execl(STOP_SIGNALS_PROBE, STOP_SIGNALS_PROBE, mode, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(output[1]);
        output_ = output[0];
    }
    ~RunningProbe() {
        if (pid_ > 0 && !status_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (pane_ > 0)
            ProcessSweep::kill(ProcessSweep::members({pane_}));
        if (output_ >= 0)
            ::close(output_);
    }

    // The next line it prints, waiting at most `limit`; none when it printed none in time.
    std::optional<std::string> line(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (true) {
            if (const auto end = buffered_.find('\n'); end != std::string::npos) {
                std::string line = buffered_.substr(0, end);
                buffered_.erase(0, end + 1);
                return line;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            pollfd ready{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&ready, 1, static_cast<int>(left.count())) <= 0)
                return std::nullopt;
            char bytes[256];
            const ssize_t count = ::read(output_, bytes, sizeof bytes);
            if (count <= 0)
                return std::nullopt;
            buffered_.append(bytes, static_cast<std::size_t>(count));
        }
    }
    // Its pane program, from the "ready PID" line, once its session holds `programs` processes.
    bool ready(std::size_t programs = 2) {
        const auto said = line(10s);
        if (!said || !said->starts_with("ready "))
            return false;
        pane_ = std::stoi(said->substr(6));
        const auto deadline = Clock::now() + 10s;
        while (ProcessSweep::members({pane_}).size() < programs && Clock::now() < deadline)
            std::this_thread::sleep_for(20ms);
        return ProcessSweep::members({pane_}).size() >= programs;
    }
    // Its wait status once it has ended within `limit`; none while it still runs.
    std::optional<int> ended(std::chrono::milliseconds limit) {
        const auto deadline = Clock::now() + limit;
        while (!status_ && Clock::now() < deadline) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_)
                status_ = status;
            else
                std::this_thread::sleep_for(20ms);
        }
        return status_;
    }
    bool paneProgramsGone() const {
        for (pid_t member : ProcessSweep::members({pane_})) {
            if (!ProcessSweep::isZombie(member))
                return false;
        }
        return true;
    }

    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    pid_t pane_ = -1;
    int output_ = -1;
    std::string buffered_;
    std::optional<int> status_;
};

// How long a stop may take at most: the grace, the hang-up's wait, and room for a loaded machine.
constexpr auto stopLimit =
    std::chrono::milliseconds(StopSignals::graceMilliseconds + ProcessSweep::hangUpGraceMilliseconds) + 4s;

TEST(StopSignals, AnIdleEventLoopRunsTheCallbackAndExitsAsItSays) {
    RunningProbe probe("idle");
    ASSERT_TRUE(probe.ready());
    ::kill(probe.pid(), SIGTERM);
    EXPECT_EQ(probe.line(5s), "stopping");
    const auto status = probe.ended(stopLimit);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST(StopSignals, ASlowCallbackThatBeganWithinTheGraceFinishesAndExitsAsItSays) {
    RunningProbe probe("slow");
    ASSERT_TRUE(probe.ready());
    ::kill(probe.pid(), SIGTERM);
    EXPECT_EQ(probe.line(5s), "stopping");
    const auto status = probe.ended(stopLimit + std::chrono::milliseconds(StopSignals::savingMilliseconds));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << *status;
}

TEST(StopSignals, ABusyEventLoopStillEndsThePanesProgramsAndTheProcessAfterTheGrace) {
    RunningProbe probe("busy");
    ASSERT_TRUE(probe.ready());
    const auto sent = Clock::now();
    ::kill(probe.pid(), SIGTERM);
    const auto status = probe.ended(stopLimit);
    ASSERT_TRUE(status.has_value()) << "still running after the stop signal";
    EXPECT_GE(Clock::now() - sent, std::chrono::milliseconds(StopSignals::graceMilliseconds));
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
    EXPECT_TRUE(probe.paneProgramsGone());
    EXPECT_EQ(probe.line(0ms), std::nullopt); // the callback never ran
}

// As a pane's shell on its terminal: the foreground `cat`, a background job and one that ignores the
// hang-up, each in a group of its own, all end as they do when quitting.
TEST(StopSignals, ABusyEventLoopStillEndsEveryJobOfAPaneShellOnItsTerminal) {
    RunningProbe probe("busy-terminal");
    ASSERT_TRUE(probe.ready(4)); // the shell, cat and the two jobs
    ::kill(probe.pid(), SIGTERM);
    const auto status = probe.ended(stopLimit);
    ASSERT_TRUE(status.has_value()) << "still running after the stop signal";
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
    EXPECT_TRUE(probe.paneProgramsGone());
}

} // namespace
} // namespace ravlen
