/*
 * Runs real programs on pseudo-terminals through PTYProcess and checks what comes back: output,
 * exit status, window size, signals and process groups. The handlers given to spawn run on the I/O
 * thread while the test thread writes, resizes, terminates or releases the process, so results
 * reach the test through a Recorder, atomics or locked state. Most scripts print "ready" or wait
 * in read, which puts the program in a known state before the test acts. Several tests also look
 * at /proc, open descriptors and zombie children to see that nothing is left behind.
 */
#include "PTYProcess/PTYProcess.h"
#include "PTYProcess/ProcessReaper.h"
#include "ProcessTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <pthread.h>
#include <unistd.h>

namespace ravlen {
namespace {

using namespace ravlen::testing;

TEST(PTYProcess, ReportsExitCodesAndSignalsOnceWithTheProcessIdentity) {
    struct Case {
        std::string script;
        PTYExitStatus expected;
        int shellCode;
    };
    // For a signal, shellCode() is 128 plus its number, as shells report it: 9 gives 137 and 1
    // gives 129. $$ is the shell's own pid, so the script ends itself.
    const std::vector<Case> cases = {
        {"exit 3", PTYExitStatus::exited(3), 3},
        {"exit 0", PTYExitStatus::exited(0), 0},
        {"kill -9 $$", PTYExitStatus::signaled(9), 137},
        {"kill -HUP $$", PTYExitStatus::signaled(1), 129},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.script);
        Recorder recorder;
        auto process = spawnOrFail(shellScript(testCase.script), recorder);
        ASSERT_TRUE(process);
        EXPECT_GT(process->pid(), 0);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(process->ttyName().rfind("/dev/pts/", 0), 0u) << process->ttyName();
        EXPECT_EQ(recorder.waitForExit(), testCase.expected);
        EXPECT_EQ(recorder.waitForExit()->shellCode(), testCase.shellCode);
        // The handler having run does not prove that this flag has changed too, so it is polled.
        EXPECT_TRUE(waitUntil([&] { return !process->isRunning(); }));
        EXPECT_EQ(process->exitStatus(), testCase.expected);
        EXPECT_EQ(recorder.exitIdentity(), process->identity());
        EXPECT_EQ(recorder.exitCount(), 1);

        // After the end everything is a no-op.
        process->write("ignored");
        // Once the program has been reaped its pid may belong to another process, so a late signal
        // must go nowhere.
        process->send(SIGTERM);
        process->terminate(0);
        EXPECT_EQ(process->windowSize(), std::nullopt);
        EXPECT_EQ(process->foregroundProcessGroup(), std::nullopt);
        EXPECT_EQ(recorder.exitCount(), 1);
    }
}

TEST(PTYProcess, IdentitiesAreNeverShared) {
    Recorder first;
    Recorder second;
    auto one = spawnOrFail(shellScript("exit 0"), first);
    auto two = spawnOrFail(shellScript("exit 0"), second);
    ASSERT_TRUE(one && two);
    // The system can hand out a pid again, so the identity has to tell an exit apart from that of
    // any other process.
    EXPECT_NE(one->identity(), two->identity());
}

TEST(PTYProcess, DeliversAllOutputInOrderBeforeTheExit) {
    constexpr int count = 40000;
    std::string expected;
    for (int number = 1; number <= count; ++number) {
        // The script turns each newline of seq into a blank, the last one included, because the
        // terminal would send every "\n" as "\r\n". The text comes to 228,894 bytes, enough to
        // arrive in many reads.
        expected += std::to_string(number) + " ";
    }
    ASSERT_GE(expected.size(), 200'000u);

    Recorder recorder;
    auto process = spawnOrFail(shellScript("seq 1 " + std::to_string(count) + " | tr '\\n' ' '"), recorder);
    ASSERT_TRUE(process);
    ASSERT_EQ(recorder.waitForExit(), PTYExitStatus::exited(0));
    EXPECT_FALSE(recorder.outputAfterExit());
    EXPECT_EQ(recorder.output().size(), expected.size());
    // Comparing inside EXPECT_TRUE keeps a failure from printing both long strings.
    EXPECT_TRUE(recorder.output() == expected);
}

TEST(PTYProcess, AProgramThatNeverPausesStillGetsItsInputQueriesAndEnd) {
    // `yes` writes without a pause; the I/O thread must still deliver input, answer queries and hang up.
    TemporaryDirectory folder;
    const auto heard = folder.path() / "heard";
    // The handlers keep references to these two and run on another thread, so the counter is
    // atomic and both are declared before the process, to be destroyed after it.
    std::atomic<std::uint64_t> bytes{0};
    std::promise<PTYExitStatus> ended;
    // Echo is off so that the typed line does not mix with the flood. yes runs in the background,
    // leaving the shell free to read the line, and the final wait keeps the shell alive until it
    // is hung up.
    auto spawned = PTYProcess::spawn(
        shellScript("stty -echo; yes & read -r line; echo \"$line\" > '" + heard.string() + "'; wait"),
        [&bytes](std::string_view output) { bytes += output.size(); },
        [&ended](PTYExitStatus status, std::uint64_t) { ended.set_value(status); });
    ASSERT_TRUE(spawned) << spawned.error().description();
    const auto process = *spawned;
    // The input has to arrive while output is already streaming, or the test would not show that
    // one cannot starve the other.
    ASSERT_TRUE(waitUntil([&] { return bytes > 1'000'000; })) << "no flood of output";

    process->write("hello\n");
    // The file may not exist yet or may still be empty, so it is opened afresh on every try.
    EXPECT_TRUE(waitUntil([&] {
        std::ifstream file(heard);
        std::string line;
        return std::getline(file, line) && line == "hello";
    })) << "the input never reached the program";
    const auto size = process->windowSize();
    ASSERT_TRUE(size);
    EXPECT_EQ(size->columns, 80);
    // Counting from here shows that the flood goes on after the write and the query, rather than
    // having ended earlier.
    const std::uint64_t before = bytes;
    EXPECT_TRUE(waitUntil([&] { return bytes > before + 1'000'000; })) << "the output stopped";

    process->terminate(0);
    auto end = ended.get_future();
    EXPECT_EQ(end.wait_for(10s), std::future_status::ready) << "no exit while the output streams";
}

TEST(PTYProcess, RefusesBadConfigurationsAndUnstartablePrograms) {
    TemporaryDirectory folder;
    const auto notExecutable = folder.path() / "plain-file";
    std::ofstream(notExecutable) << "data";

    struct Case {
        std::string name;
        PTYLaunchConfiguration configuration;
        PTYError expected;
        std::string description;
    };
    // Starts from a configuration that works and changes only the executable and its arguments, so
    // each failure has a single cause.
    auto withExecutable = [](std::string executable, std::vector<std::string> arguments) {
        PTYLaunchConfiguration configuration = shellScript("exit 0");
        configuration.executable = std::move(executable);
        configuration.arguments = std::move(arguments);
        return configuration;
    };
    PTYLaunchConfiguration missingFolder = shellScript("exit 0");
    missingFolder.workingDirectory = (folder.path() / "missing").string();
    // A bad configuration is refused with a message, while a failure to start carries the errno
    // and the executable's path. A missing working directory is reported that way too, so its text
    // names /bin/sh and not the folder.
    const std::vector<Case> cases = {
        {"relative executable", withExecutable("bin/sh", {"sh"}),
         PTYError::invalidConfiguration("executable must be an absolute path"),
         "invalid launch configuration: executable must be an absolute path"},
        {"no arguments", withExecutable("/bin/sh", {}),
         PTYError::invalidConfiguration("argv must contain at least argv[0]"),
         "invalid launch configuration: argv must contain at least argv[0]"},
        {"missing program", withExecutable("/nonexistent/ravlen-program", {"ravlen-program"}),
         PTYError::spawnFailed(ENOENT, "/nonexistent/ravlen-program"),
         "cannot launch /nonexistent/ravlen-program: No such file or directory"},
        {"not executable", withExecutable(notExecutable.string(), {"plain-file"}),
         PTYError::spawnFailed(EACCES, notExecutable.string()),
         "cannot launch " + notExecutable.string() + ": Permission denied"},
        {"missing working directory", missingFolder, PTYError::spawnFailed(ENOENT, "/bin/sh"),
         "cannot launch /bin/sh: No such file or directory"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Taken anew for each case, so a descriptor left by one case is not blamed on the next.
        const std::set<int> before = openDescriptors();
        Recorder recorder;
        auto spawned =
            PTYProcess::spawn(testCase.configuration, recorder.outputHandler(), recorder.exitHandler());
        ASSERT_FALSE(spawned);
        EXPECT_EQ(spawned.error(), testCase.expected);
        EXPECT_EQ(spawned.error().description(), testCase.description);
        const std::set<int> after = openDescriptors();
        // Asks whether every descriptor open now was open before; one that was closed in between
        // is fine. std::includes needs sorted ranges, which std::set provides.
        EXPECT_TRUE(std::includes(before.begin(), before.end(), after.begin(), after.end()))
            << "a descriptor was left open";
        // A child that was started but could not run the program must be reaped before spawn
        // returns.
        EXPECT_EQ(zombieChildren(), std::vector<pid_t>{});
    }
}

TEST(PTYProcess, ZeroSizeStartsAsOneByOneAndResizeReachesTheProgram) {
    Recorder recorder;
    auto process = spawnOrFail(shellScript("stty size; read line; stty size", 0, 0), recorder);
    ASSERT_TRUE(process);
    // stty prints rows before columns. Waiting for this line makes sure that the first size was
    // read before the resize.
    ASSERT_TRUE(recorder.waitForOutput("1 1\r\n"));
    EXPECT_EQ(process->windowSize(), (PTYProcess::WindowSize{1, 1}));

    process->resize(100, 30, 800, 600);
    EXPECT_EQ(process->windowSize(), (PTYProcess::WindowSize{100, 30}));
    // The terminal turns the carriage return into a newline, which ends the read and lets the
    // second stty run.
    process->write("\r");
    // 100 columns and 30 rows come out as "30 100", rows first.
    EXPECT_TRUE(recorder.waitForOutput("30 100\r\n"));
    EXPECT_EQ(recorder.waitForExit(), PTYExitStatus::exited(0));
}

TEST(PTYProcess, TerminalStartsInCookedUtf8ModeWithTheUsualKeys) {
    Recorder recorder;
    auto process = spawnOrFail(shellScript("stty -a"), recorder);
    ASSERT_TRUE(process);
    ASSERT_EQ(recorder.waitForExit(), PTYExitStatus::exited(0));
    std::string settings;
    for (const std::string& line : terminalLines(recorder.output())) {
        // stty breaks its list into lines at places that vary, so the lines are joined with blanks
        // and each setting can be searched with the blank before it.
        settings += line + " ";
    }
    // The leading blank matters: " echo " matches neither "-echo" nor "echoe", and " hupcl" does
    // not match "-hupcl".
    for (const std::string expected :
         {"speed 38400 baud", "intr = ^C",      "quit = ^\\",   "erase = ^?", "kill = ^U", "eof = ^D",
          "eol = <undef>",    "eol2 = <undef>", "start = ^Q",   "stop = ^S",  "susp = ^Z", "rprnt = ^R",
          "werase = ^W",      "lnext = ^V",     "discard = ^O", "min = 1",    "time = 0",  " cs8",
          " hupcl",           " cread",         " brkint",      " icrnl",     " ixon",     " ixany",
          " imaxbel",         " iutf8",         " opost",       " onlcr",     " isig",     " icanon",
          " iexten",          " echo ",         " echoe",       " echoctl",   " echoke",   " -ixoff",
          " -echonl",         " -tostop"}) {
        EXPECT_NE(settings.find(expected), std::string::npos) << expected << " missing from:\n" << settings;
    }
}

TEST(PTYProcess, ChildStartsWithDefaultSignalsAndOnlyStandardDescriptors) {
    // This process ignores one signal, blocks another and holds an inheritable descriptor: the
    // program must see none of that.
    struct sigaction ignore {};
    struct sigaction previousAction {};
    // An ignored signal and a blocked one both survive exec, so the program would inherit them
    // unless the spawn resets them.
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGUSR1, &ignore, &previousAction);
    sigset_t blocked;
    sigset_t previousMask;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR2);
    pthread_sigmask(SIG_BLOCK, &blocked, &previousMask);
    // Opened without O_CLOEXEC, so it would stay open across exec if the spawn did not close it.
    const int inheritable = open("/dev/null", O_RDONLY);

    Recorder recorder;
    // The shell is inspected from here while it waits in `read`: a command it ran would see the
    // shell mid-fork, with signals briefly blocked and pipe ends open.
    auto process = spawnOrFail(shellScript("echo ready; read line"), recorder);

    // The settings are put back before the first assertion, since a failing one leaves the
    // function and would pass them on to later tests.
    close(inheritable);
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    sigaction(SIGUSR1, &previousAction, nullptr);

    ASSERT_TRUE(process);
    // "ready" shows that the shell itself is running, so /proc no longer describes the child as it
    // was before exec.
    ASSERT_TRUE(recorder.waitForOutput("ready"));
    const std::string procFolder = "/proc/" + std::to_string(process->pid());
    std::ifstream statusFile(procFolder + "/status");
    std::string line;
    std::vector<std::string> signalLines;
    while (std::getline(statusFile, line)) {
        if (line.rfind("SigBlk:", 0) == 0 || line.rfind("SigIgn:", 0) == 0) {
            signalLines.push_back(line);
        }
    }
    // Both masks are hexadecimal bit sets, one bit per signal, so all zeros means none blocked and
    // none ignored.
    EXPECT_EQ(signalLines,
              (std::vector<std::string>{"SigBlk:\t0000000000000000", "SigIgn:\t0000000000000000"}));
    std::set<std::string> descriptors;
    for (const auto& entry : std::filesystem::directory_iterator(procFolder + "/fd")) {
        descriptors.insert(entry.path().filename().string());
    }
    EXPECT_EQ(descriptors, (std::set<std::string>{"0", "1", "2"}));
    // Lets the shell's read return so that it ends by itself.
    process->write("\r");
    EXPECT_EQ(recorder.waitForExit(), PTYExitStatus::exited(0));
}

TEST(PTYProcess, RunsWithExactlyTheGivenEnvironmentArgumentsAndDirectory) {
    TemporaryDirectory folder;
    PTYLaunchConfiguration configuration;
    configuration.executable = "/bin/sh";
    // The arguments in cmdline each end with a NUL, which tr turns into "|", so the last one is
    // followed by a bar too. There is no newline in it, hence the echo before pwd.
    const std::string script = "tr '\\0' '|' < /proc/$$/cmdline; echo; pwd; /usr/bin/env";
    configuration.arguments = {"custom-name", "-c", script, "zero", "one two"};
    configuration.environment = {{"ONE", "1"}, {"SPACED", "two words"}, {"EMPTY", ""}};
    configuration.workingDirectory = folder.path().string();
    Recorder recorder;
    auto process = spawnOrFail(configuration, recorder);
    ASSERT_TRUE(process);
    ASSERT_EQ(recorder.waitForExit(), PTYExitStatus::exited(0));
    // dash exports PWD itself; everything else comes from the configuration.
    const std::vector<std::string> lines = terminalLines(recorder.output());
    // Guards the two indexes and the begin() + 2 below.
    ASSERT_GE(lines.size(), 2u);
    // The first argument is passed on as given and need not match the executable, /bin/sh.
    EXPECT_EQ(lines[0], "custom-name|-c|" + script + "|zero|one two|");
    EXPECT_EQ(lines[1], folder.path().string());
    // A set is used because the order in which env prints is not part of the contract.
    std::set<std::string> environment(lines.begin() + 2, lines.end());
    environment.erase("PWD=" + folder.path().string());
    EXPECT_EQ(environment, (std::set<std::string>{"ONE=1", "SPACED=two words", "EMPTY="}));
}

TEST(PTYProcess, HangUpEndsAnOrdinaryProgramWithoutAKill) {
    Recorder recorder;
    // exec makes sleep take over the shell's pid, so the hang-up ends the very process whose
    // status is reported.
    auto process = spawnOrFail(shellScript("echo ready; exec sleep 100"), recorder);
    ASSERT_TRUE(process);
    ASSERT_TRUE(recorder.waitForOutput("ready"));
    // The grace time is far longer than the wait below, so an end that needed the kill would come
    // too late and fail.
    process->terminate(30.0);
    const auto status = recorder.waitForExit(5s);
    EXPECT_EQ(status, PTYExitStatus::signaled(SIGHUP));
    EXPECT_EQ(status->shellCode(), 129);
}

TEST(PTYProcess, ProgramIgnoringHangUpIsKilledAfterTheGraceTime) {
    Recorder recorder;
    // An ignored signal stays ignored in child processes, so neither the shell nor its sleep gives
    // way to the hang-up.
    auto process = spawnOrFail(shellScript("trap '' HUP; echo ready; sleep 100"), recorder);
    ASSERT_TRUE(process);
    ASSERT_TRUE(recorder.waitForOutput("ready"));
    // Read before terminate(), so the time measured cannot come out shorter than the grace time.
    const auto started = std::chrono::steady_clock::now();
    process->terminate(0.2);
    const auto status = recorder.waitForExit(5s);
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    EXPECT_EQ(status, PTYExitStatus::signaled(SIGKILL));
    EXPECT_EQ(status->shellCode(), 137);
}

TEST(PTYProcess, ReleasedProcessStillEndsAndIsReaped) {
    struct Case {
        std::string name;
        std::string script;
        std::optional<double> grace;
    };
    // Without a grace time terminate() is never called, and the release alone has to hang up the
    // terminal. In the other case the kill is still due when the object goes away and must happen
    // all the same.
    const std::vector<Case> cases = {
        {"ignores hang-up, pending kill", "trap '' HUP; echo ready; sleep 100", 0.2},
        {"ends on hang-up, no terminate", "echo ready; exec sleep 100", std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        Recorder recorder;
        auto process = spawnOrFail(shellScript(testCase.script), recorder);
        ASSERT_TRUE(process);
        ASSERT_TRUE(recorder.waitForOutput("ready"));
        // Kept for the checks below, because the object is gone by then.
        const pid_t pid = process->pid();
        if (testCase.grace) {
            process->terminate(*testCase.grace);
        }
        process.reset();

        // Ending and reaping are waited for separately: first the program has to be gone, then the
        // reaper must have nothing left to collect.
        EXPECT_TRUE(waitUntil([&] { return processGone(pid); }, 5s)) << "the program survived its release";
        EXPECT_TRUE(waitUntil([] { return ProcessReaper::pendingCount() == 0; }, 5s));
        EXPECT_EQ(zombieChildren(), std::vector<pid_t>{});
        EXPECT_EQ(recorder.exitCount(), 0) << "no callback after release";
    }
}

TEST(PTYProcess, ReleasingFromItsOwnExitCallbackIsSafe) {
    std::shared_ptr<PTYProcess> holder;
    std::mutex mutex;
    std::condition_variable released;
    bool done = false;
    auto spawned = PTYProcess::spawn(
        shellScript("exit 5"), [](std::string_view) {},
        [&](PTYExitStatus, std::uint64_t) {
            // The pointer is moved out under the lock but dropped outside it, so the destructor
            // never runs while the mutex is held.
            std::shared_ptr<PTYProcess> last;
            {
                std::lock_guard lock(mutex);
                last = std::move(holder);
            }
            last.reset(); // destroys the process on its own I/O thread
            std::lock_guard lock(mutex);
            done = true;
            released.notify_all();
        });
    ASSERT_TRUE(spawned);
    {
        std::unique_lock lock(mutex);
        holder = *spawned;
    }
    spawned = fail(PTYError::openptyFailed(0)); // drop the result's reference
    std::unique_lock lock(mutex);
    // The predicate covers a callback that has already finished before the wait begins.
    EXPECT_TRUE(released.wait_for(lock, 10s, [&] { return done; }));
}

TEST(PTYProcess, WritesQueuedWhileTheProgramDoesNotReadArriveInOrderLater) {
    TemporaryDirectory folder;
    const auto received = folder.path() / "received";
    constexpr std::size_t total = 300'000; // far more than the terminal's input buffer holds
    std::string data(total, '\0');
    for (std::size_t index = 0; index < total; ++index) {
        // 7 * index alone repeats every 256 bytes; the added index / 251 shifts the pattern, so
        // index 0 gives 0 and index 256 gives 1. The three pieces written below begin with 0, 238
        // and 220, so a swap would show.
        data[index] = static_cast<char>((index * 7 + index / 251) % 256);
    }

    // The program reads nothing until the test creates "go", which it does only after every write returned.
    const auto go = folder.path() / "go";
    Recorder recorder;
    // Raw mode passes every byte through unchanged; otherwise a byte such as 3 would interrupt the
    // program. head stops after exactly the expected count, so no end of input is needed.
    auto process = spawnOrFail(shellScript("stty raw -echo; echo ready; while [ ! -e '" + go.string() +
                                           "' ]; do sleep 0.02; done; head -c " + std::to_string(total) +
                                           " > '" + received.string() + "'; echo done"),
                               recorder);
    ASSERT_TRUE(process);
    ASSERT_TRUE(recorder.waitForOutput("ready"));
    // The writes run on their own thread so that a blocking write shows up as a timeout instead of
    // hanging the test.
    auto writes = std::async(std::launch::async, [&] {
        for (std::size_t offset = 0; offset < total; offset += 100'000) {
            process->write(std::string_view(data).substr(offset, 100'000));
        }
        // An empty write is allowed and must add nothing to the stream.
        process->write("");
    });
    // This must not leave the function: the future's destructor waits for the writes, and blocked
    // ones could finish only after "go" exists.
    EXPECT_EQ(writes.wait_for(5s), std::future_status::ready) << "write blocked the caller";
    std::ofstream(go) << "";
    writes.wait();
    ASSERT_EQ(recorder.waitForExit(), PTYExitStatus::exited(0));
    EXPECT_TRUE(recorder.output().find("done") != std::string::npos);
    std::ifstream file(received, std::ios::binary);
    const std::string contents((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(contents.size(), total);
    EXPECT_TRUE(contents == data) << "bytes arrived out of order or twice";
}

TEST(PTYProcess, ForegroundGroupShowsAJobTheShellMovedToItsOwnGroup) {
    Recorder idle;
    auto shell = spawnOrFail(shellScript("read line"), idle);
    ASSERT_TRUE(shell);
    // Without job control the shell leads the foreground group itself, so the group's number is
    // its pid.
    EXPECT_EQ(shell->foregroundProcessGroup(), shell->pid());
    EXPECT_FALSE(shell->hasForegroundJob());

    Recorder busy;
    // set -m switches job control on, so the shell puts sleep into a group of its own and gives
    // that group the terminal.
    auto withJob = spawnOrFail(shellScript("set -m; sleep 30"), busy);
    ASSERT_TRUE(withJob);
    // The shell needs a moment to start the job, so the answer is polled.
    EXPECT_TRUE(waitUntil([&] { return withJob->hasForegroundJob(); }));
    EXPECT_NE(withJob->foregroundProcessGroup(), withJob->pid());
    // Both programs would outlast the test, so they are ended and their exits awaited.
    withJob->terminate(0.2);
    shell->terminate(0.2);
    EXPECT_TRUE(busy.waitForExit(5s));
    EXPECT_TRUE(idle.waitForExit(5s));
}

TEST(PTYProcess, ExitIsReportedWhileADescendantKeepsTheTerminalOpen) {
    Recorder recorder;
    const auto started = std::chrono::steady_clock::now();
    // The background sleep inherits the terminal. Both limits of five seconds are far below its
    // thirty, so a report that waited for it to run out would fail.
    auto process = spawnOrFail(shellScript("sleep 30 & exit 4"), recorder);
    ASSERT_TRUE(process);
    EXPECT_EQ(recorder.waitForExit(5s), PTYExitStatus::exited(4));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

} // namespace
} // namespace ravlen
