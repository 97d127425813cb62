/*
 * Checks two layers of process inspection: the text parsing and arithmetic on a kernel stat line,
 * which run on fixed strings, and the live probe, which runs against real programs. The live tests
 * share one launcher that copies sleep into a temporary folder under a chosen name and starts it
 * through a shell on a pseudo-terminal. They wait for the shell's "ready" output, poll until the
 * probe sees the expected state, then terminate the process and wait for its exit. Polling matters
 * because the shell prints before the program it launches is in place.
 */
#include "PTYProcess/PTYProcess.h"
#include "PTYProcess/ProcStat.h"
#include "PTYProcess/ProcessProbe.h"
#include "ProcessTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>

namespace ravlen {
namespace {

using namespace ravlen::testing;

// The caller supplies only the first two fields, so a case can vary the pid and the name while the
// numbers after them stay fixed and can be checked with the same expectations.
std::string statLine(const std::string& pidAndName) {
    // Fields 3 to 52 of a real line: state R, parent 1, group 4242, the terminal's foreground group 4343,
    // utime 250, stime 50, start 123456, rss 1000 pages.
    return pidAndName +
           " R 1 4242 4242 34816 4343 4194304 120 0 0 0 250 50 0 0 20 0 1 0 123456 10485760 1000 "
           "18446744073709551615 1 1 0 0 0 0 0 0 0 0 0 0 17 3 0 0 0 0 0 0 0 0 0 0 0 0 0\n";
}

// A program name may itself hold spaces and parentheses, so only the last ')' reliably ends it. In
// "4242 (a) b) (c)" the name runs from the first '(' to that last ')', giving "a) b) (c". An empty
// name is valid, but a line with too few fields, a pid that is not a number or no parentheses
// gives nothing.
TEST(ProcStat, ParsesTheFieldsAfterTheLastParenthesis) {
    struct Case {
        std::string text;
        std::optional<std::string> command; // absent: the text does not parse
    };
    const std::vector<Case> cases = {
        {statLine("4242 (sleep)"), "sleep"},
        {statLine("4242 (a) b) (c)"), "a) b) (c"},
        {statLine("4242 (with space)"), "with space"},
        {statLine("4242 ()"), ""},
        {"4242 (sleep) R 1 2", std::nullopt},
        {statLine("x (sleep)"), std::nullopt},
        {"", std::nullopt},
        {statLine("4242 sleep"), std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        const auto fields = ProcStat::parse(testCase.text);
        ASSERT_EQ(fields.has_value(), testCase.command.has_value());
        // A case that must not parse has no fields to compare; the assertion above has already
        // checked that both sides agree.
        if (!fields) {
            continue;
        }
        EXPECT_EQ(fields->pid, 4242);
        EXPECT_EQ(fields->command, *testCase.command);
        EXPECT_EQ(fields->state, 'R');
        EXPECT_EQ(fields->parent, 1);
        EXPECT_EQ(fields->processGroup, 4242);
        EXPECT_EQ(fields->session, 4242);
        EXPECT_EQ(fields->terminalForegroundGroup, 4343);
        EXPECT_EQ(fields->userTicks, 250u);
        EXPECT_EQ(fields->systemTicks, 50u);
        EXPECT_EQ(fields->startTicks, 123456u);
        EXPECT_EQ(fields->residentPages, 1000u);
    }
}

TEST(ProcStat, ConvertsClockTicksToSecondsAndDates) {
    const auto fields = *ProcStat::parse(statLine("1 (init)"));
    // User and system time are added before dividing: (250 + 50) / 100 = 3 seconds. A tick rate of
    // 0 must give 0 and not a division by zero.
    EXPECT_DOUBLE_EQ(ProcStat::cpuSeconds(fields, 100), 3.0);
    EXPECT_DOUBLE_EQ(ProcStat::cpuSeconds(fields, 1000), 0.3);
    EXPECT_DOUBLE_EQ(ProcStat::cpuSeconds(fields, 0), 0.0);
    const auto boot = std::chrono::system_clock::time_point(std::chrono::seconds(1'700'000'000));
    // 123456 ticks at 100 per second are 1234.56 seconds after boot, so the sum has to keep the
    // fraction of a second.
    EXPECT_EQ(ProcStat::startDate(fields, 100, boot), boot + std::chrono::milliseconds(1'234'560));
}

// Linux keeps at most 15 bytes of a command name, and "a-very-long-pro" is exactly 15. Only a name
// of that length may have been cut, so the 10-byte "short-name" stays even though the executable's
// name begins with it. The longer name comes from the last path component of the executable or,
// for a script run by an interpreter, of the first argument, and only if it starts with the cut
// name. The " (deleted)" suffix is dropped.
TEST(ProcStat, CompletesANameTheKernelCut) {
    struct Case {
        std::string command, executable, firstArgument, expected;
    };
    const std::vector<Case> cases = {
        {"sleep", "/usr/bin/sleep", "sleep", "sleep"},
        {"a-very-long-pro", "/opt/bin/a-very-long-program", "x", "a-very-long-program"},
        {"a-very-long-pro", "/opt/bin/a-very-long-program (deleted)", "", "a-very-long-program"},
        {"a-very-long-pro", "/usr/bin/python3", "/home/me/a-very-long-program.py", "a-very-long-program.py"},
        {"a-very-long-pro", "/usr/bin/python3", "python3", "a-very-long-pro"},
        {"short-name", "/usr/bin/short-name-but-longer", "", "short-name"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.executable);
        EXPECT_EQ(ProcStat::completedName(testCase.command, testCase.executable, testCase.firstArgument),
                  testCase.expected);
    }
}

// Runs a copy of sleep under `programName` in `folder` on a pseudo-terminal.
std::shared_ptr<PTYProcess> startSleeper(const TemporaryDirectory& folder, const std::string& programName,
                                         Recorder& recorder, const std::string& script = {}) {
    const auto program = folder.path() / programName;
    std::filesystem::copy_file("/bin/sleep", program);
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);
    PTYLaunchConfiguration configuration =
        shellScript(script.empty() ? "echo ready; exec \"$0\" 100" : script);
    // The argument after a "sh -c" script becomes its $0, so the script can run the program
    // without quoting its path into the script text.
    configuration.arguments.push_back(program.string());
    configuration.workingDirectory = folder.path().string();
    return spawnOrFail(configuration, recorder);
}

TEST(ProcessProbe, SeesARunningProgramsNameDirectoryMemoryAndGroup) {
    TemporaryDirectory folder;
    Recorder recorder;
    const auto before = std::chrono::system_clock::now();
    auto process = startSleeper(folder, "sleep", recorder);
    ASSERT_TRUE(process);
    ASSERT_TRUE(recorder.waitForOutput("ready"));
    const pid_t pid = process->pid();
    // The shell prints "ready" before exec, so for a moment this pid still carries the shell's
    // name. Exec keeps the pid, which is why polling the same one is enough.
    ASSERT_TRUE(waitUntil([&] { return ProcessProbe::name(pid) == "sleep"; }));

    EXPECT_EQ(ProcessProbe::workingDirectory(pid), folder.path().string());
    const auto snapshot = ProcessProbe::snapshot(pid);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->pid, pid);
    EXPECT_EQ(snapshot->name, "sleep");
    EXPECT_GT(snapshot->residentBytes, 0u);
    EXPECT_GE(snapshot->cpuSeconds, 0.0);
    EXPECT_LT(snapshot->cpuSeconds, 5.0);
    ASSERT_TRUE(snapshot->startDate);
    // Two seconds of slack on both sides keep coarse clock rounding from failing the test.
    EXPECT_GT(*snapshot->startDate, before - std::chrono::seconds(2));
    EXPECT_LT(*snapshot->startDate, std::chrono::system_clock::now() + std::chrono::seconds(2));
    // Exec replaced the shell and did not fork, so the group has a single member, whose pid is
    // also the group's id.
    EXPECT_EQ(ProcessProbe::members(pid), std::vector<pid_t>{pid});

    process->terminate(0.2);
    // The checks below need the process to be gone, so they must come after the exit report.
    ASSERT_TRUE(recorder.waitForExit());
    EXPECT_EQ(ProcessProbe::name(pid), std::nullopt);
    EXPECT_EQ(ProcessProbe::workingDirectory(pid), std::nullopt);
    EXPECT_EQ(ProcessProbe::snapshot(pid), std::nullopt);
    EXPECT_EQ(ProcessProbe::members(pid), std::vector<pid_t>{});
}

// The first name is longer than the kernel's 15 bytes and must come back whole. The byte FF can't
// occur in UTF-8, so it is replaced by U+FFFD, whose encoding is EF BF BD.
TEST(ProcessProbe, CompletesLongNamesAndReplacesInvalidUtf8) {
    struct Case {
        std::string programName;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a-very-long-program-name", "a-very-long-program-name"},
        {"bad\xFFname", "bad\xEF\xBF\xBDname"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.expected);
        TemporaryDirectory folder;
        Recorder recorder;
        auto process = startSleeper(folder, testCase.programName, recorder);
        ASSERT_TRUE(process);
        ASSERT_TRUE(recorder.waitForOutput("ready"));
        EXPECT_TRUE(waitUntil([&] { return ProcessProbe::name(process->pid()) == testCase.expected; }))
            << ProcessProbe::name(process->pid()).value_or("(none)");
        process->terminate(0.2);
        EXPECT_TRUE(recorder.waitForExit());
    }
}

TEST(ProcessProbe, ListsEveryMemberOfAProcessGroup) {
    TemporaryDirectory folder;
    Recorder recorder;
    // Without job control, a shell's background jobs stay in its own process group, so the group
    // holds the shell and two sleepers, three in all. The final wait keeps the shell alive as the
    // group's leader.
    auto process = startSleeper(folder, "sleep", recorder, "\"$0\" 100 & \"$0\" 100 & echo ready; wait");
    ASSERT_TRUE(process);
    ASSERT_TRUE(recorder.waitForOutput("ready"));
    const pid_t pid = process->pid();
    EXPECT_TRUE(waitUntil([&] { return ProcessProbe::members(pid).size() == 3; }));
    const std::vector<pid_t> members = ProcessProbe::members(pid);
    EXPECT_TRUE(std::is_sorted(members.begin(), members.end()));
    EXPECT_NE(std::find(members.begin(), members.end(), pid), members.end());
    process->terminate(0.2);
    EXPECT_TRUE(recorder.waitForExit());

    // Neither value names a real group. In calls such as kill, 0 stands for the caller's own
    // group, so the probe must not pass that meaning on.
    for (const pid_t group : {0, -1}) {
        EXPECT_EQ(ProcessProbe::members(group), std::vector<pid_t>{});
    }
}

TEST(ProcessProbe, NothingForAProcessThatIsGoneOrInvalid) {
    // The last value, 2147483632, is far above the highest pid Linux hands out (4194304 at most),
    // so it can't belong to a running process.
    for (const pid_t pid : {-1, 0, 0x7FFFFFF0}) {
        SCOPED_TRACE(pid);
        EXPECT_EQ(ProcessProbe::name(pid), std::nullopt);
        EXPECT_EQ(ProcessProbe::workingDirectory(pid), std::nullopt);
        EXPECT_EQ(ProcessProbe::snapshot(pid), std::nullopt);
    }
}

} // namespace
} // namespace ravlen
