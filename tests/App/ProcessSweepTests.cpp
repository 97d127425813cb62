/*
 * Checks that ProcessSweep finds and kills what is left of a session whose processes survive a
 * hang-up. The test forks a real shell session, waits until members() lists the shell and its
 * child, sends SIGHUP to no effect, and then passes the list to kill(). The list is taken while
 * the leader lives, and the test reaps the leader itself because it is its parent.
 */
#include "App/ProcessSweep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ravlen {
namespace {

// A session like a pane's: its leader ignores the hang-up and runs a child in a job of its own group.
pid_t startSessionIgnoringHangUp() {
    const pid_t child = fork();
    if (child == 0) {
        setsid();
        execl("/bin/sh", "sh", "-c", "trap '' HUP; set -m; sleep 100 & wait", static_cast<char*>(nullptr));
        // Reached only when execl fails; _exit leaves without running the exit handlers copied
        // from the test process.
        _exit(127);
    }
    return child;
}

// Fork returns before the shell has started its child, so the count is polled, for about two
// seconds at most.
bool waitForMembers(pid_t leader, std::size_t count) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (ProcessSweep::members({leader}).size() >= count)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST(ProcessSweep, KillsEveryProcessOfThePanesSessionsAfterTheHangUpWasIgnored) {
    const pid_t leader = startSessionIgnoringHangUp();
    ASSERT_GT(leader, 0);
    ASSERT_TRUE(waitForMembers(leader, 2)); // the shell and its sleep
    const auto members = ProcessSweep::members({leader});

    ::kill(-leader, SIGHUP);
    ::kill(leader, SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ProcessSweep::members({leader}).size(), members.size()); // the hang-up was ignored

    ProcessSweep::kill(members);
    int status = 0;
    ASSERT_EQ(waitpid(leader, &status, 0), leader);
    // Ended by a signal, not by an exit of the shell's own.
    EXPECT_TRUE(WIFSIGNALED(status));
    bool gone = false;
    for (int attempt = 0; attempt < 200 && !gone; ++attempt) {
        gone = true;
        // Signal 0 only tests for existence and still succeeds on a zombie, so a dead process that
        // nobody has reaped yet is counted as gone as well.
        for (pid_t member : members)
            gone = gone && (::kill(member, 0) != 0 || ProcessSweep::isZombie(member));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone);
    EXPECT_TRUE(ProcessSweep::members({999999}).empty());
}

} // namespace
} // namespace ravlen
