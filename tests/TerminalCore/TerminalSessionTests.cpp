/*
 * Runs sessions against real child processes and checks what the session makes of them. Input goes
 * from the session to the program; its output comes back through a parser thread into the terminal
 * text, and exits, titles and bells are reported on the test's thread. Because this is
 * asynchronous, tests wait for a condition before they assert, and pause for a moment where they
 * must show that nothing more happens. ShellSession records tapped input, exits, bells and ended
 * jobs. Its scheduler supplies the time used to measure jobs, so durations come out exact although
 * the processes run in real time.
 */
#include "PTYProcess/ProcessProbe.h"
#include "TerminalCore/UserInputScope.h"
#include "common/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <thread>

namespace ravlen {
namespace {

using testing::contains;
using testing::ShellSession;
using testing::waitUntil;
using namespace std::chrono_literals;

TEST(TerminalSession, TypedTextReachesTheProgramAndTheTap) {
    ShellSession shell;
    ASSERT_TRUE(shell.startAndWaitForPrompt()) << shell.session.bufferText();
    shell.session.typeText("echo hi\r");
    // Checked without waiting: the tap has to be called before typeText returns, not when the
    // shell echoes the text.
    EXPECT_EQ(shell.tapped, "echo hi\r");
    // The pattern needs the echoed command line and then the output line, so the echo alone cannot
    // satisfy it.
    ASSERT_TRUE(waitUntil([&] { return contains(shell.session.bufferText(), "echo hi\nhi\n"); }))
        << shell.session.bufferText();
}

TEST(TerminalSession, InputTheApplicationWritesNeverReachesTheTap) {
    ShellSession shell;
    ASSERT_TRUE(shell.startAndWaitForPrompt()) << shell.session.bufferText();
    // Even inside a user input scope, text passed to send and insertCommand must stay out of the
    // tap; only the entry point for typing feeds it.
    UserInputScope::run([&] {
        // The shell has to compute the number. The echoed command shows "$((40+2))", so "sent-42"
        // can appear only if the command really ran.
        shell.session.send("echo sent-$((40+2))\r");
        shell.session.insertCommand("echo inserted-$((1+1))", true);
    });
    EXPECT_EQ(shell.tapped, "");
    EXPECT_TRUE(shell.waitForText("sent-42")) << shell.session.bufferText();
    EXPECT_TRUE(shell.waitForText("inserted-2")) << shell.session.bufferText();

    // Without `execute` the command waits at the prompt.
    shell.session.insertCommand("echo waiting", false);
    ASSERT_TRUE(shell.waitForText("rv> echo waiting"));
    // Gives a wrongly executed command time to print. It would put "waiting" on the line below the
    // prompt line, which is the pattern the last check rules out.
    std::this_thread::sleep_for(100ms);
    QCoreApplication::processEvents();
    EXPECT_FALSE(contains(shell.session.bufferText(), "waiting\nwaiting"));
}

TEST(TerminalSession, AnswersAProgramsQueryWithNoViewAttached) {
    // The program waits for the start of the reply to its cursor position query before it goes on.
    ShellSession shell(LaunchRequest::program(
        "/bin/sh", {"-c", "stty -icanon -echo min 1; printf '\\033[6n'; dd bs=1 count=2 >/dev/null 2>&1; "
                          "echo answered-$((40+2)); sleep 30"}));
    // The reply to the query has no newline, so the script turns off line mode; otherwise dd would
    // wait for a line end that never comes. With echo off the reply does not show up on the screen
    // either. dd takes two bytes, the ESC and "[" that open the reply, and only then does the
    // script print its answer.
    shell.session.start();
    EXPECT_TRUE(shell.waitForText("answered-42")) << shell.session.bufferText();
}

TEST(TerminalSession, ExitWritesTheExitLineAndSetsTheStatus) {
    struct Case {
        std::string script;
        PTYExitStatus status;
        std::string label;
        std::string line;
    };
    const std::vector<Case> cases{
        {"exit 0", PTYExitStatus::exited(0), "Exited", "[process exited with code 0]"},
        {"exit 3", PTYExitStatus::exited(3), "Exited (3)", "[process exited with code 3]"},
        {"kill -9 $$", PTYExitStatus::signaled(9), "Terminated (signal 9)",
         "[process terminated by signal 9]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        ShellSession shell(LaunchRequest::program("/bin/sh", {"-c", "echo started; " + c.script}));
        // The spy must be connected before start, or the change to running would be missed and the
        // count below would be 1.
        QSignalSpy statusChanges(&shell.session, &TerminalSession::statusChanged);
        shell.session.start();
        // An exit is seen only once its report has been handled on this thread, so the checks that
        // follow describe a session that has finished its own clean-up.
        ASSERT_TRUE(waitUntil([&] { return shell.exits.size() == 1; }));
        EXPECT_EQ(shell.exits.front(), c.status);
        EXPECT_EQ(shell.session.status(), SessionStatus::exited(c.status));
        EXPECT_EQ(shell.session.status().label(), c.label);
        EXPECT_EQ(statusChanges.count(), 2); // running, then exited
        EXPECT_EQ(shell.session.process(), nullptr);
        EXPECT_TRUE(shell.session.endedAt().has_value());
        EXPECT_FALSE(shell.session.isBusy());
        // Two newlines are expected: one ends the program's line, the other is the line break that
        // opens the exit line, which leaves an empty row between them.
        EXPECT_TRUE(shell.waitForText("started\n\n" + c.line)) << shell.session.bufferText();
    }
}

TEST(TerminalSession, AFailedSpawnIsReportedInTheStatusAndTheTerminal) {
    ShellSession shell(LaunchRequest::program("/nonexistent/ravlen-test-program", {}));
    shell.session.start();
    // A failed launch is known as soon as start returns, so the status is checked without waiting.
    // Only the text in the terminal needs a wait.
    ASSERT_EQ(shell.session.status().kind, SessionStatus::Kind::failed);
    EXPECT_TRUE(contains(shell.session.status().label(), "Failed: ")) << shell.session.status().label();
    EXPECT_TRUE(contains(shell.session.status().message, "/nonexistent/ravlen-test-program"));
    EXPECT_EQ(shell.session.process(), nullptr);
    EXPECT_FALSE(shell.session.isBusy());
    EXPECT_TRUE(shell.waitForText("Ravlen could not start the session: ")) << shell.session.bufferText();
    // With no process behind the session, both calls must do nothing. The empty exit list also
    // shows that a failed launch is not reported as an exit.
    shell.session.send("ignored");
    shell.session.terminate();
    EXPECT_TRUE(shell.exits.empty());
}

TEST(TerminalSession, RestartStartsInTheReportedDirectoryAndIgnoresTheOldExit) {
    testing::TemporaryDirectory directory;
    ASSERT_FALSE(directory.path().empty());
    ShellSession shell;
    ASSERT_TRUE(shell.startAndWaitForPrompt()) << shell.session.bufferText();
    // The shell's printf turns the octal escapes into the real control bytes, so the directory
    // report arrives as program output. The host is localhost, so the path counts as local and can
    // serve as the directory for the restart.
    shell.session.send("printf '\\033]7;file://localhost" + directory.path().string() + "\\007'\r");
    ASSERT_TRUE(waitUntil([&] { return shell.session.workingDirectory() == directory.path().string(); }))
        << shell.session.bufferText();

    // The old shell ends and its exit report is on its way to this thread when the restart happens.
    const std::int32_t oldPid = *shell.session.pid();
    shell.session.send("exit 5\r");
    PTYProcess* old = shell.session.process();
    // Sleeps in a plain loop, for at most 1000 times 5 ms, instead of calling waitUntil. Waiting
    // for a condition there also lets queued reports be handled, and the old exit would then be
    // processed before the restart, which is not the case under test.
    for (int i = 0; i < 1000 && old->isRunning(); ++i)
        std::this_thread::sleep_for(5ms);
    ASSERT_FALSE(old->isRunning());
    // The process is gone, but its report may still be on the way to this thread; the pause lets
    // it be queued. The status below must still say running, or the test has lost the overlap it
    // needs.
    std::this_thread::sleep_for(50ms);
    ASSERT_TRUE(shell.session.status().isRunning()); // not yet processed

    shell.session.restart();
    ASSERT_TRUE(shell.session.status().isRunning());
    const std::int32_t newPid = *shell.session.pid();
    EXPECT_NE(newPid, oldPid);
    // The restart replaces the initial directory with the one the old shell reported last.
    EXPECT_EQ(shell.session.initialDirectory(), directory.path().string());
    EXPECT_TRUE(shell.waitForText(
        "[new process started \xE2\x80\x94 earlier output above belongs to the previous one]"));
    // Asks the system for the directory of the new process, since the session's own field would
    // only repeat what it intended.
    ASSERT_TRUE(
        waitUntil([&] { return ProcessProbe::workingDirectory(newPid) == directory.path().string(); }));

    // The late report of the old shell touches nothing.
    shell.session.send("echo alive\r");
    ASSERT_TRUE(shell.waitForText("alive\n")) << shell.session.bufferText();
    EXPECT_TRUE(shell.exits.empty());
    EXPECT_EQ(shell.session.status(), SessionStatus::running(newPid));
    EXPECT_FALSE(contains(shell.session.bufferText(), "[process exited"));
}

// Output is parsed on a thread of its own, behind the reader: what the session writes itself must still land
// after all of a program's output, however much of it was waiting to be parsed.
TEST(TerminalSession, TheExitLineAndTheRestartSeparatorFollowAllOfTheProgramsOutput) {
    // 300000 lines of 12 bytes make 3.6 million bytes, enough for a backlog to build up behind the
    // reader. The explicit exit 4 gives the shell a status that does not depend on the pipeline.
    ShellSession shell(LaunchRequest::program("/bin/sh", {"-c", "yes output-line | head -n 300000; exit 4"}));
    shell.session.start();
    ASSERT_TRUE(waitUntil([&] { return shell.exits.size() == 1; }, 30s));
    // The exit line must come straight after the last output line. If it overtook waiting output,
    // more output lines would follow it and this text would not appear.
    EXPECT_TRUE(shell.waitForText("output-line\n\n[process exited with code 4]"))
        << shell.session.bufferText();

    // A program that never stops writing, replaced while its output waits to be parsed: the engine is held
    // for a moment, so the parser falls behind and the reader waits with the queue full.
    shell.session.setRequest(LaunchRequest::program("/usr/bin/yes", {"old-output"}));
    shell.session.restart();
    ASSERT_TRUE(shell.waitForText("old-output\nold-output"));
    std::atomic<bool> holding{false};
    std::thread holder([&] {
        // The access object keeps the engine locked until the lambda returns, so nothing can be
        // parsed during the 300 ms sleep.
        auto access = shell.session.terminal()->lock();
        holding = true;
        std::this_thread::sleep_for(300ms);
    });
    // Without this flag the restart could happen before the other thread has taken the lock, and
    // there would be no backlog to test.
    ASSERT_TRUE(waitUntil([&] { return holding.load(); }));
    // Lets the queue fill. Of the 300 ms hold, about 200 ms are left when the restart begins, so
    // it meets a parser that is still stalled.
    std::this_thread::sleep_for(100ms);
    shell.session.setRequest(LaunchRequest::program("/bin/sh", {"-c", "echo fresh; exec sleep 30"}));
    shell.session.restart();
    holder.join();
    const std::string separator =
        "[new process started \xE2\x80\x94 earlier output above belongs to the previous one]";
    ASSERT_TRUE(shell.waitForText("fresh")) << shell.session.bufferText();
    const std::string text = shell.session.bufferText();
    // Both restarts wrote a separator, and old output rightly follows the first one. Only the text
    // after the last separator has to be free of it.
    const std::size_t last = text.rfind(separator);
    ASSERT_NE(last, std::string::npos) << text;
    EXPECT_FALSE(contains(text.substr(last), "old-output")) << text.substr(last);
    shell.session.terminate();
}

TEST(TerminalSession, RestartOfAnEndedSessionAndStartWhileRunningChangeWhatTheyShould) {
    ShellSession shell(LaunchRequest::program("/bin/sh", {"-c", "exit 0"}));
    shell.session.start();
    ASSERT_TRUE(waitUntil([&] { return shell.exits.size() == 1; }));
    // A new request does not start anything by itself; the restart below picks it up, so the
    // session now runs sleep instead of exiting at once.
    shell.session.setRequest(LaunchRequest::program("/bin/sh", {"-c", "sleep 30"}));
    shell.session.restart();
    ASSERT_TRUE(shell.session.status().isRunning());
    const std::int32_t pid = *shell.session.pid();
    shell.session.start(); // already running: nothing changes
    EXPECT_EQ(*shell.session.pid(), pid);
    EXPECT_TRUE(shell.session.isBusy()); // a program counts as busy even when idle
    shell.session.terminate();
    // The list still holds the exit of the first run, so the second entry is the one caused by
    // terminate.
    ASSERT_TRUE(waitUntil([&] { return shell.exits.size() == 2; }));
    // Signal 1 is the hangup signal: terminate ends the program the way a closing terminal does,
    // not with a kill.
    EXPECT_EQ(shell.exits.back(), PTYExitStatus::signaled(1));
}

TEST(TerminalSession, ProgramTitleAndDirectoryReportsUpdateTheSession) {
    ShellSession shell;
    int titleCallbacks = 0;
    QObject::connect(&shell.session, &TerminalSession::reportedTitleChanged, [&] { ++titleCallbacks; });
    ASSERT_TRUE(shell.startAndWaitForPrompt()) << shell.session.bufferText();
    // printf turns \t into a real tab inside the title, and the title filter removes it, which
    // gives "buildlog". The host is not a local name, so it is kept as the remote host while the
    // path is still taken over.
    shell.session.send("printf '\\033]0;build\\tlog\\007\\033]7;file://otherhost/home/user\\007'\r");
    // Waits for the host because its report comes second in the output; the title sent before it
    // has then been handled too.
    ASSERT_TRUE(waitUntil([&] { return shell.session.reportedRemoteHost() == "otherhost"; }));
    EXPECT_EQ(shell.session.reportedTitle(), "buildlog");
    EXPECT_EQ(shell.session.workingDirectory(), "/home/user");
    EXPECT_EQ(titleCallbacks, 1);

    // Host names are compared without regard to case, so LOCALHOST is local and clears the remote
    // host. The title equals the filtered one already stored, so no second notification may
    // follow.
    shell.session.send("printf '\\033]0;buildlog\\007\\033]7;file://LOCALHOST/tmp\\007'\r");
    ASSERT_TRUE(waitUntil([&] { return shell.session.workingDirectory() == "/tmp"; }));
    EXPECT_EQ(shell.session.reportedRemoteHost(), std::nullopt);
    EXPECT_EQ(titleCallbacks, 1); // the same title again

    // A report without a path changes nothing; sampling no longer follows the directory.
    shell.session.workingDirectoryReported("http://example/x");
    shell.session.workingDirectoryReported(std::nullopt);
    shell.session.refreshProcessState();
    EXPECT_EQ(shell.session.workingDirectory(), "/tmp");
}

TEST(TerminalSession, EveryBellCountsOnce) {
    ShellSession shell;
    QSignalSpy bellChanges(&shell.session, &TerminalSession::bellCountChanged);
    ASSERT_TRUE(shell.startAndWaitForPrompt()) << shell.session.bufferText();
    // Four BEL bytes are sent, but the one after "quiet" ends the title sequence and is not a
    // bell. That leaves three.
    shell.session.send("printf '\\a\\033]0;quiet\\007\\a\\a'\r");
    ASSERT_TRUE(waitUntil([&] { return shell.session.reportedTitle() == "quiet"; }));
    ASSERT_TRUE(waitUntil([&] { return shell.session.bellCount() == 3; }));
    // The count has already reached 3; this pause gives a surplus bell the time to show itself.
    std::this_thread::sleep_for(50ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(shell.session.bellCount(), 3);
    EXPECT_EQ(shell.bells, 3);
    EXPECT_EQ(bellChanges.count(), 3);
}

TEST(TerminalSession, SamplingSeesAForegroundJobAndReportsItsEndOnce) {
    ShellSession shell;
    ASSERT_TRUE(shell.startAndWaitForPrompt()) << shell.session.bufferText();
    // At the prompt the shell itself is in the foreground. It is named and measured, but it is not
    // a job and does not make the session busy.
    shell.session.refreshProcessState();
    EXPECT_FALSE(shell.session.hasForegroundJob());
    EXPECT_EQ(shell.session.foregroundProcessName(), "sh");
    ASSERT_TRUE(shell.session.resources().has_value());
    EXPECT_EQ(shell.session.resources()->pid, *shell.session.pid());
    EXPECT_GT(shell.session.resources()->residentBytes, 0u);
    EXPECT_GT(shell.session.totalOutputBytes(), 0u);
    EXPECT_TRUE(shell.session.lastOutputAt().has_value());
    EXPECT_FALSE(shell.session.isBusy());

    shell.session.typeText("sleep 3\r");
    ASSERT_TRUE(waitUntil([&] {
        shell.session.refreshProcessState();
        return shell.session.hasForegroundJob();
    }));
    // The job's process may still be the shell's fork, not yet sleep, when the first sample sees it.
    ASSERT_TRUE(waitUntil([&] {
        shell.session.refreshProcessState();
        return shell.session.foregroundProcessName() == "sleep";
    }));
    // The scheduler's time moves only when the test advances it, so the start time is still equal
    // to now however long the waits above took.
    EXPECT_EQ(shell.session.foregroundSince(), shell.scheduler.now());
    EXPECT_EQ(shell.session.cpuLoad(), 0.0); // first sample of this group
    EXPECT_TRUE(shell.session.isBusy());

    // Sampling while the job ends could catch it after it was reaped but before the shell took the
    // terminal back, when its name can no longer be read; the next prompt marks the end for certain.
    const int prompts = shell.promptCount();
    // Moves the measured time by exactly 3 s, while the real sleep takes its own time. The
    // reported duration is therefore 3.0 and not an approximation.
    shell.scheduler.advance(3s);
    ASSERT_TRUE(waitUntil([&] { return shell.promptCount() > prompts; }));
    shell.session.refreshProcessState();
    EXPECT_FALSE(shell.session.hasForegroundJob());
    // The first sample finds the job gone and reports it; this second one must not report it
    // again.
    shell.session.refreshProcessState();
    ASSERT_EQ(shell.jobsEnded.size(), 1u);
    EXPECT_EQ(shell.jobsEnded.front().first, "sleep");
    EXPECT_DOUBLE_EQ(shell.jobsEnded.front().second, 3.0);
    EXPECT_EQ(shell.session.foregroundSince(), std::nullopt);
    EXPECT_EQ(shell.session.foregroundProcessName(), "sh");
}

TEST(TerminalSession, APipelineWhoseFirstCommandEndedIsNamedAfterTheCommandStillRunning) {
    // The pipeline's group is named after its first process, which ends long before the job does:
    // here `cat`, which ends when the terminal gives it end-of-file.
    ShellSession shell;
    ASSERT_TRUE(shell.startAndWaitForPrompt()) << shell.session.bufferText();
    shell.session.send("cat | tail -f /dev/null\r");
    ASSERT_TRUE(waitUntil([&] {
        shell.session.refreshProcessState();
        return shell.session.foregroundProcessName() == "cat";
    }));
    // The group's id is the pid of its first process, cat, so it can be used below to see when cat
    // is gone.
    const std::int32_t group = shell.session.resources()->pid;
    // End-of-file from the terminal ends cat only. tail reads /dev/null, so it keeps the group and
    // the job alive.
    shell.session.send("\x04");
    // Waits until the system no longer knows cat, because before that its name could still be read
    // and the change to tail would not be tested.
    ASSERT_TRUE(waitUntil([&] { return !ProcessProbe::snapshot(group); }));
    shell.session.refreshProcessState();
    EXPECT_TRUE(shell.session.hasForegroundJob());
    EXPECT_EQ(shell.session.foregroundProcessName(), "tail");
    EXPECT_EQ(shell.session.resources()->name, "tail");
    shell.scheduler.advance(5s);
    // The interrupt ends tail, the last process of the group, and with it the job. The end is
    // reported under the name last seen.
    shell.session.send("\x03");
    ASSERT_TRUE(waitUntil([&] {
        shell.session.refreshProcessState();
        return !shell.session.hasForegroundJob();
    }));
    ASSERT_EQ(shell.jobsEnded.size(), 1u);
    EXPECT_EQ(shell.jobsEnded.front().first, "tail");
    EXPECT_DOUBLE_EQ(shell.jobsEnded.front().second, 5.0);
}

TEST(TerminalSession, SamplingMeasuresTheLoadOfTheForegroundGroup) {
    ShellSession shell;
    ASSERT_TRUE(shell.startAndWaitForPrompt()) << shell.session.bufferText();
    // The loop burns processor time without pause, and as a command of its own it runs in a
    // process group separate from the interactive shell.
    shell.session.typeText("sh -c 'while :; do :; done'\r");
    ASSERT_TRUE(waitUntil([&] {
        shell.session.refreshProcessState();
        return shell.session.hasForegroundJob();
    }));
    const std::int32_t group = shell.session.resources()->pid;
    EXPECT_NE(group, *shell.session.pid());

    // Samples 0.1 s apart give no load; the later one becomes the reference.
    shell.scheduler.advance(100ms);
    shell.session.refreshProcessState();
    EXPECT_EQ(shell.session.cpuLoad(), 0.0);

    const double before = shell.session.resources()->cpuSeconds;
    // Processor time is real while the interval is the scheduler's. Waiting for more than 0.05 s
    // of real use ensures that the next sample finds growth; advancing the clock alone could leave
    // the load at zero.
    ASSERT_TRUE(waitUntil([&] {
        const std::optional<ProcessSnapshot> busy = ProcessProbe::snapshot(group);
        return busy && busy->cpuSeconds > before + 0.05;
    }));
    shell.scheduler.advance(1s);
    shell.session.refreshProcessState();
    EXPECT_GT(shell.session.cpuLoad(), 0.0);
    EXPECT_EQ(shell.session.resources()->pid, group);
    EXPECT_GT(shell.session.resources()->cpuSeconds, before);
    EXPECT_TRUE(shell.session.resources()->startDate.has_value());

    // As the job has the same name as the shell, the name cannot show that it ended; the next
    // prompt does.
    const int prompts = shell.promptCount();
    shell.session.typeText("\x03");
    ASSERT_TRUE(waitUntil([&] { return shell.promptCount() > prompts; }));
    shell.session.refreshProcessState();
    EXPECT_FALSE(shell.session.hasForegroundJob());
    ASSERT_EQ(shell.jobsEnded.size(), 1u);
    EXPECT_EQ(shell.jobsEnded.front().first, "sh");
}

TEST(TerminalSession, ObservedFieldsNotifyOnlyOnChange) {
    ShellSession shell;
    int focusCalls = 0; // gains of focus
    // The signal fires for gain and loss alike, so the handler reads the state. Setting true,
    // true, false gives two signals and one gain, because the repeated true is dropped.
    QObject::connect(&shell.session, &TerminalSession::isFocusedChanged, [&] {
        if (shell.session.isFocused())
            ++focusCalls;
    });
    QSignalSpy focusChanges(&shell.session, &TerminalSession::isFocusedChanged);
    QSignalSpy columnChanges(&shell.session, &TerminalSession::columnsChanged);
    shell.session.setFocused(true);
    shell.session.setFocused(true);
    shell.session.setFocused(false);
    EXPECT_EQ(focusCalls, 1);
    EXPECT_EQ(focusChanges.count(), 2);

    shell.session.sizeChanged(100, 30);
    shell.session.sizeChanged(100, 30);
    EXPECT_EQ(columnChanges.count(), 1);
    EXPECT_EQ(shell.session.columns(), 100);
    EXPECT_EQ(shell.session.rows(), 30);

    QSignalSpy outputChanges(&shell.session, &TerminalSession::totalOutputBytesChanged);
    shell.session.refreshProcessState(); // not started: only the counters, which stay at zero
    EXPECT_EQ(outputChanges.count(), 0);
    EXPECT_EQ(shell.session.resources(), std::nullopt);
}

TEST(TerminalSession, ClipboardAndLinkReportsReachTheirReceivers) {
    ShellSession shell;
    std::vector<std::string> writes, links;
    QObject::connect(&shell.session, &TerminalSession::clipboardWriteRequested,
                     [&](const std::string& text) { writes.push_back(text); });
    QObject::connect(&shell.session, &TerminalSession::openLinkRequested,
                     [&](const std::string& link) { links.push_back(link); });
    // Only the third write may get through: the first is empty and the bytes FF FE are not valid
    // UTF-8.
    shell.session.clipboardWrite("");
    shell.session.clipboardWrite("\xFF\xFE");
    shell.session.clipboardWrite("copied \xC3\xA9");
    EXPECT_EQ(writes, std::vector<std::string>{"copied \xC3\xA9"});
    // The receiver gets the address only; the second argument is not passed on.
    shell.session.openLink("https://example.org/", "id=1");
    EXPECT_EQ(links, std::vector<std::string>{"https://example.org/"});

    // Reading gives no value both without a provider and with a provider that returns none, so
    // callers need to handle just one kind of absence.
    EXPECT_EQ(shell.session.clipboardRead(), std::nullopt);
    shell.session.clipboardReadProvider = [] { return std::optional<std::string>(); };
    EXPECT_EQ(shell.session.clipboardRead(), std::nullopt);
    shell.session.clipboardReadProvider = [] { return std::optional<std::string>("pasteboard"); };
    EXPECT_EQ(shell.session.clipboardRead(), "pasteboard");
}

} // namespace
} // namespace ravlen
