/*
 * Runs real system programs through runProcess and checks what comes back: captured output, exit
 * status, the truncation and timeout flags, or a launch or cancellation error. Most tests hand a
 * small script to shell(), which wraps it in a request for /bin/sh; the others fill in a
 * ProcessRequest themselves so that no shell stands between the runner and the program. Time
 * bounds are deliberately wide, set to tell a child that was stopped from one that ran to its own
 * end. Tests that change state of the whole test process, such as the working directory, a signal
 * disposition or an environment variable, put it back before they finish.
 */
#include "RavProcess/ProcessRunner.h"
#include "common/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <thread>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The default cap is 1 << 20, that is 1048576 bytes, far more than these scripts print, so
// truncation shows up just in tests that pass their own cap.
ProcessRequest shell(std::string script, std::chrono::duration<double> timeout = 10s,
                     std::int64_t cap = 1 << 20) {
    ProcessRequest request;
    request.executable = "/bin/sh";
    request.arguments = {"-c", std::move(script)};
    request.timeout = timeout;
    request.maxOutputBytes = cap;
    return request;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The iterator holds a descriptor of its own while it lists the folder, so that number is in the
// result too. Two calls still compare equal as long as the same descriptors are open around them.
std::vector<std::string> openDescriptors() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        names.push_back(entry.path().filename().string());
    }
    return names;
}

// Waits (bounded) until a file written by a child holds a process id.
pid_t waitForPidFile(const std::filesystem::path& file) {
    // 500 attempts of 10 ms give the child about five seconds.
    for (int attempt = 0; attempt < 500; ++attempt) {
        std::ifstream in(file);
        pid_t pid = 0;
        // The shell creates the file before echo writes to it, so an empty file is a normal state
        // here; extraction then fails and the loop tries again.
        if (in >> pid && pid > 0)
            return pid;
        std::this_thread::sleep_for(10ms);
    }
    // Callers must test for 0 before signalling: kill with process id 0 would reach the whole
    // process group of the test.
    return 0;
}

TEST(ProcessRunner, KeepsOutputUpToTheCapAndKillsTheChildBeyondIt) {
    struct Case {
        std::int64_t written;
        std::int64_t cap;
        std::size_t kept;
        bool truncated;
    };
    // The cap of -3 behaves like 0: five bytes are written and none are kept. 65537 against 65536
    // is one byte too many, and the last sizes are larger than a default Linux pipe holds, so the
    // output has to be read while the child still writes.
    const Case cases[] = {
        {101, 100, 100, true},       {1, 0, 0, true}, {5, -3, 0, true}, {200000, 150000, 150000, true},
        {65537, 65536, 65536, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "written " << c.written << ", cap " << c.cap);
        // The child keeps writing after the cap, so only the kill can end it quickly.
        auto request =
            shell("head -c " + std::to_string(c.written) + " /dev/zero; exec sleep 20", 30s, c.cap);
        const auto start = Clock::now();
        auto result = runProcess(request);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->standardOutput.size(), c.kept);
        EXPECT_EQ(result->outputTruncated, c.truncated);
        EXPECT_FALSE(result->timedOut);
        EXPECT_EQ(result->exitStatus, SIGKILL);
        // Left alone, the child would sleep for 20 s and the request would allow 30 s, so
        // finishing below 10 s shows that passing the cap ended it.
        EXPECT_LT(secondsSince(start), 10.0);
    }
}

TEST(ProcessRunner, OutputOfExactlyTheCapIsNotTruncated) {
    // Size 0 runs with a cap of 0 and is still not truncated, whereas one byte under the same cap
    // is: the flag means that a byte was lost, not that the cap was reached.
    for (std::int64_t size : {0, 100, 65536, 200000}) {
        SCOPED_TRACE(size);
        auto result = runProcess(shell("head -c " + std::to_string(size) + " /dev/zero", 10s, size));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->standardOutput.size(), static_cast<std::size_t>(size));
        EXPECT_FALSE(result->outputTruncated);
        EXPECT_EQ(result->exitStatus, 0);
    }
}

TEST(ProcessRunner, StandardErrorBeyondTheCapIsDroppedWithoutAFlag) {
    // The cap counts for each stream separately: standard error fills its 1000 bytes and standard
    // output still gets its five. The echo runs after all 5000 bytes are written, so the surplus
    // must be taken from the pipe and dropped, or the child could block or be killed.
    auto result = runProcess(shell("head -c 5000 /dev/zero >&2; echo done", 10s, 1000));
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->standardError.size(), 1000u);
    EXPECT_EQ(result->standardOutput, "done\n");
    EXPECT_FALSE(result->outputTruncated);
    EXPECT_EQ(result->exitStatus, 0);
}

TEST(ProcessRunner, ReportsExitCodesAndSignalNumbers) {
    struct Case {
        std::string script;
        std::int32_t status;
    };
    // A death by signal is reported as the bare signal number, so kill -15 gives 15 and not the
    // 143 (128 + 15) a shell would show. $$ is the shell's own id, which makes the child signal
    // itself.
    const Case cases[] = {{"exit 0", 0}, {"exit 3", 3}, {"kill -9 $$", 9}, {"kill -15 $$", 15}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto result = runProcess(shell(c.script));
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(result->exitStatus, c.status);
        EXPECT_FALSE(result->timedOut);
    }
}

TEST(ProcessRunner, TimeLimitSendsTermAndReportsTimedOut) {
    ProcessRequest request;
    // Run without a shell, so that the signal goes to the sleeping process itself and no second
    // process is left holding the pipes.
    request.executable = "/bin/sleep";
    request.arguments = {"20"};
    // Zero and negative limits do not mean "no limit": the child counts as out of time at once and
    // ends with the same SIGTERM and flag as one that used up its 0.2 s.
    for (double limit : {0.2, 0.0, -1.0, 0.001}) {
        SCOPED_TRACE(limit);
        request.timeout = std::chrono::duration<double>(limit);
        const auto start = Clock::now();
        auto result = runProcess(request);
        ASSERT_TRUE(result.ok());
        EXPECT_TRUE(result->timedOut);
        EXPECT_EQ(result->exitStatus, SIGTERM);
        EXPECT_LT(secondsSince(start), 3.0); // far below the 20 s the child wanted
    }
}

TEST(ProcessRunner, ChildIgnoringTermIsKilledOneSecondLater) {
    const auto start = Clock::now();
    // An ignored signal stays ignored across exec, so the inner sleeps ignore TERM as well. They
    // are kept short so that one orphaned by the kill lets go of the pipes within 0.05 s and does
    // not stretch the measured time.
    auto result = runProcess(shell("trap '' TERM; echo ready; while :; do sleep 0.05; done", 0.2s));
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(result->timedOut);
    EXPECT_EQ(result->exitStatus, SIGKILL);
    EXPECT_EQ(result->standardOutput, "ready\n");
    const double elapsed = secondsSince(start);
    // 0.2 s of limit plus one second of grace make 1.2 s; the bound sits slightly lower to allow
    // for timer slack. A SIGKILL sent straight at the limit would fail here.
    EXPECT_GE(elapsed, 1.1);
    EXPECT_LT(elapsed, 4.0);
}

TEST(ProcessRunner, ChildEndingBeforeTheLimitIsNotSignalled) {
    auto result = runProcess(shell("sleep 0.05; echo fine; exit 4", 2s));
    ASSERT_TRUE(result.ok());
    EXPECT_FALSE(result->timedOut);
    EXPECT_EQ(result->exitStatus, 4);
    EXPECT_EQ(result->standardOutput, "fine\n");
}

TEST(ProcessRunner, BackgroundProcessHoldingThePipesDelaysTheResultByAtMostTheDrainTime) {
    test::TemporaryDirectory folder;
    const auto pidFile = folder / "grandchild";
    const auto start = Clock::now();
    // The background sleep inherits the output pipes, so they reach no end of file when the shell
    // exits. Its id goes to a file, since standard output is compared exactly.
    auto result = runProcess(shell("echo before; sleep 8 & echo $! > '" + pidFile.string() + "'; exit 0"));
    const double elapsed = secondsSince(start);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->standardOutput, "before\n");
    EXPECT_EQ(result->exitStatus, 0);
    // The runner waits about two seconds for the pipes to close and then returns what it has;
    // staying below 5 s shows that it did not wait out the 8 s sleep.
    EXPECT_GE(elapsed, 1.8);
    EXPECT_LT(elapsed, 5.0);
    // The run leaves the background process alive, so the test ends it itself.
    if (const pid_t grandchild = waitForPidFile(pidFile); grandchild > 0) {
        ::kill(grandchild, SIGKILL);
    }
}

TEST(ProcessRunner, EnvironmentIsInheritedReplacedOrEmpty) {
    ::setenv("RAVLEN_RUNNER_PROBE", "inherited", 1);
    // An environment left unset means the child inherits ours. A map replaces it as a whole, and
    // an empty map is a real, empty environment, not the same as unset.
    ProcessRequest request;
    request.executable = "/usr/bin/env";

    auto inherited = runProcess(request);
    ASSERT_TRUE(inherited.ok());
    EXPECT_NE(inherited->standardOutput.find("RAVLEN_RUNNER_PROBE=inherited\n"), std::string::npos);

    request.environment = std::map<std::string, std::string>{{"ONLY", "this one"}};
    auto replaced = runProcess(request);
    ASSERT_TRUE(replaced.ok());
    EXPECT_EQ(replaced->standardOutput, "ONLY=this one\n");

    request.environment = std::map<std::string, std::string>{};
    auto empty = runProcess(request);
    ASSERT_TRUE(empty.ok());
    EXPECT_EQ(empty->standardOutput, "");
    EXPECT_EQ(empty->exitStatus, 0);
    ::unsetenv("RAVLEN_RUNNER_PROBE");
}

TEST(ProcessRunner, StandardInputIsTheNullDevice) {
    ProcessRequest request;
    request.executable = "/bin/cat";
    // cat copies its input until end of file. The null device gives that at once; an inherited
    // terminal would keep it waiting until this limit and set timedOut.
    request.timeout = 5s;
    auto result = runProcess(request);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->standardOutput, "");
    EXPECT_EQ(result->exitStatus, 0);
    EXPECT_FALSE(result->timedOut);
}

// Nothing ignored or blocked reaches a tool, the C library's own signals included: the shell's own
// status is read, a program that leaves its signals as it found them.
TEST(ProcessRunner, AToolStartsWithNoSignalIgnoredOrBlocked) {
    struct sigaction ignore {};
    struct sigaction previous {};
    ignore.sa_handler = SIG_IGN;
    // Exec resets signal handlers but keeps ignored signals ignored, so SIG_IGN is the disposition
    // that would leak into the child.
    sigaction(SIGUSR1, &ignore, &previous);
    // The shell expands $$ before it starts grep, so the file read describes the shell.
    auto result = runProcess(shell("grep -E '^Sig(Blk|Ign)' /proc/$$/status", 5s));
    // Restored before the assertions, because a failing ASSERT returns from the test at once.
    sigaction(SIGUSR1, &previous, nullptr);
    ASSERT_TRUE(result.ok());
    // Each mask has one bit per signal, signal n at bit n - 1. A leaked SIGUSR1, number 10 on x86
    // and ARM, would show as 0000000000000200 in SigIgn.
    EXPECT_EQ(result->standardOutput, "SigBlk:\t0000000000000000\nSigIgn:\t0000000000000000\n");
}

TEST(ProcessRunner, RunsInTheGivenWorkingDirectory) {
    test::TemporaryDirectory folder;
    ProcessRequest request;
    request.executable = "/bin/pwd";
    request.currentDirectory = folder.path();
    auto result = runProcess(request);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->standardOutput, folder.path().string() + "\n");
}

TEST(ProcessRunner, RelativeProgramPathsNeverResolveInTheChildsFolder) {
    test::TemporaryDirectory ours;
    test::TemporaryDirectory theirs;
    ours.write("tool", "#!/bin/sh\necho ours\n", 0755);
    theirs.write("tool", "#!/bin/sh\necho theirs\n", 0755);
    const auto previous = std::filesystem::current_path();
    // The working directory belongs to the whole process. Both folders hold a program named
    // "tool", so the printed word tells which folder the relative path was resolved in.
    std::filesystem::current_path(ours.path());
    ProcessRequest request;
    request.executable = "tool";
    request.currentDirectory = theirs.path();
    auto result = runProcess(request);
    // Comes before the ASSERT so that a failure cannot leave later tests running in this folder.
    std::filesystem::current_path(previous);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result->standardOutput, "ours\n");
}

TEST(ProcessRunner, FailsToLaunchWithTheSystemsReason) {
    test::TemporaryDirectory folder;
    const auto notExecutable = folder.write("plain.txt", "#!/bin/sh\necho no\n", 0644);
    struct Case {
        std::filesystem::path executable;
        std::optional<std::filesystem::path> directory;
        std::string reason;
    };
    // The third case has a valid program and a missing folder, so its reason must come from
    // entering the folder. The last one names a folder as the program, which the system refuses
    // with the same reason as a file without the execute bit.
    const Case cases[] = {
        {folder / "missing", std::nullopt, "No such file or directory"},
        {notExecutable, std::nullopt, "Permission denied"},
        {"/bin/true", folder / "no-such-folder", "No such file or directory"},
        {folder.path(), std::nullopt, "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.executable.string());
        ProcessRequest request;
        request.executable = c.executable;
        request.currentDirectory = c.directory;
        auto result = runProcess(request);
        // A program that could not be started is an error of the run itself, not an output with a
        // special exit status.
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error(), ProcessRunError::launchFailed(c.reason));
    }
}

TEST(ProcessRunner, CancellingBeforeTheStartRunsNothing) {
    test::TemporaryDirectory folder;
    const auto marker = folder / "ran";
    std::stop_source source;
    source.request_stop();
    // The script's one effect is the marker file, so its absence below shows that the shell did
    // not get to run it.
    auto result = runProcess(shell("touch '" + marker.string() + "'"), source.get_token());
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error().isCancelled());
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(ProcessRunner, CancellingDuringARunKillsTheChild) {
    test::TemporaryDirectory folder;
    const auto pidFile = folder / "pid";
    std::stop_source source;
    std::optional<Result<ProcessOutput, ProcessRunError>> result;
    const auto start = Clock::now();
    std::thread worker([&] {
        // exec replaces the shell with sleep under the same process id, so the id in the file is
        // that of the process to be killed.
        result =
            runProcess(shell("echo $$ > '" + pidFile.string() + "'; exec sleep 30", 60s), source.get_token());
    });
    // Waiting for the id makes sure that the stop request arrives while the child runs, not before
    // its start, which is the case of the previous test.
    const pid_t child = waitForPidFile(pidFile);
    source.request_stop();
    // Joined before the first ASSERT: returning early with a joinable std::thread would terminate
    // the test program. The join also makes it safe to read result here.
    worker.join();
    ASSERT_GT(child, 0);
    ASSERT_TRUE(result.has_value());
    ASSERT_FALSE(result->ok());
    EXPECT_TRUE(result->error().isCancelled());
    EXPECT_LT(secondsSince(start), 10.0);
    // The child was reaped by the run: the identifier names no process of ours any more.
    EXPECT_NE(::kill(child, 0), 0);
}

TEST(ProcessRunner, LeaksNoDescriptorsIntoTheChildOrOurselves) {
    const int inheritable = ::open("/dev/null", O_RDONLY); // deliberately without close-on-exec
    ASSERT_GE(inheritable, 0);
    // Taken after the open above, so that descriptor is part of both lists and does not count as a
    // leak.
    const auto before = openDescriptors();

    ProcessRequest request;
    request.executable = "/bin/ls";
    request.arguments = {"/proc/self/fd"};
    auto result = runProcess(request);
    ASSERT_TRUE(result.ok());
    std::istringstream lines(result->standardOutput);
    std::vector<std::string> childDescriptors;
    for (std::string line; std::getline(lines, line);)
        childDescriptors.push_back(line);
    // 0, 1 and 2, plus the one ls opened to list the folder.
    EXPECT_EQ(childDescriptors, (std::vector<std::string>{"0", "1", "2", "3"}));

    // Failed launches are repeated along with successful ones, since a launch that fails must also
    // close whatever was opened for it.
    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(runProcess(shell("echo out; echo err >&2")).ok());
        ASSERT_FALSE(runProcess(ProcessRequest{"/no/such/tool", {}, {}, {}, 1s, 10}).ok());
    }
    EXPECT_EQ(openDescriptors(), before);
    ::close(inheritable);
}

} // namespace
} // namespace ravlen
