/*
 * Gives process tests a thread-safe recorder, a launcher and ways to look for leftovers. A test
 * passes a recorder to the launcher, which hands its two handlers to the new process; the
 * process's I/O thread then fills the recorder while the test thread blocks in the wait methods.
 * One mutex guards the recorded state, and each handler wakes the waiters after changing it.
 */
#pragma once
// Helpers for tests that run real programs on real pseudo-terminals.

#include "PTYProcess/PTYProcess.h"
#include "common/TemporaryDirectory.h"
#include "common/WaitUntil.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ravlen::testing {

using test::TemporaryDirectory;
using test::waitUntil;

using namespace std::chrono_literals;

// Collects what a PTYProcess reports, from its I/O thread.
class Recorder {
public:
    // The handler keeps a plain pointer to this recorder, so the recorder must outlive any call to
    // it. In a test, declare it before the process.
    PTYProcess::OutputHandler outputHandler() {
        return [this](std::string_view bytes) {
            std::lock_guard lock(mutex_);
            // Output must not follow the exit report; the flag remembers a breach so a test can
            // check the order later.
            if (exit_) {
                outputAfterExit_ = true;
            }
            output_.append(bytes);
            changed_.notify_all();
        };
    }

    PTYProcess::ExitHandler exitHandler() {
        return [this](PTYExitStatus status, std::uint64_t identity) {
            std::lock_guard lock(mutex_);
            exit_ = status;
            exitIdentity_ = identity;
            // Counted, not just stored, so a test can tell a repeated exit report from a single
            // one.
            ++exitCount_;
            changed_.notify_all();
        };
    }

    // Searches all output so far, so text that came before the call, or split over several chunks,
    // is still found. Gives false on timeout.
    bool waitForOutput(const std::string& needle, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return output_.find(needle) != std::string::npos; });
    }

    // Gives an empty optional if no exit is reported within the limit.
    std::optional<PTYExitStatus> waitForExit(std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, limit, [&] { return exit_.has_value(); });
        return exit_;
    }

    std::string output() {
        std::lock_guard lock(mutex_);
        return output_;
    }
    bool outputAfterExit() {
        std::lock_guard lock(mutex_);
        return outputAfterExit_;
    }
    int exitCount() {
        std::lock_guard lock(mutex_);
        return exitCount_;
    }
    std::uint64_t exitIdentity() {
        std::lock_guard lock(mutex_);
        return exitIdentity_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_;
    std::optional<PTYExitStatus> exit_;
    std::uint64_t exitIdentity_ = 0;
    int exitCount_ = 0;
    bool outputAfterExit_ = false;
};

// Spawns, or records a test failure and gives nothing.
std::shared_ptr<PTYProcess> spawnOrFail(const PTYLaunchConfiguration& configuration, Recorder& recorder);

// Terminal output split at CR LF (the terminal turns each LF into CR LF); no empty last line.
std::vector<std::string> terminalLines(const std::string& output);

// The small fixed environment keeps the outcome independent of the one the tests run in. Arguments
// appended later become $0, $1 and so on in the script.
inline PTYLaunchConfiguration shellScript(const std::string& script, std::uint16_t columns = 80,
                                          std::uint16_t rows = 24) {
    PTYLaunchConfiguration configuration;
    configuration.executable = "/bin/sh";
    configuration.arguments = {"sh", "-c", script};
    configuration.environment = {{"PATH", "/usr/bin:/bin"}, {"LC_ALL", "C"}};
    configuration.columns = columns;
    configuration.rows = rows;
    return configuration;
}

// A zombie keeps its /proc entry until its parent reaps it, so this is true only after reaping.
inline bool processGone(pid_t pid) {
    return !std::filesystem::exists("/proc/" + std::to_string(pid));
}

std::set<int> openDescriptors();
std::vector<pid_t> zombieChildren();

} // namespace ravlen::testing
