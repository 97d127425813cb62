/*
 * Checks the value side of the core without starting a process: how a session status is labelled
 * and compared, which exact bytes the session's own messages consist of, and how reported titles,
 * host names and sizes are cleaned. Each test passes literal input and compares the result, so the
 * tests share no state and can run in any order. The session tests search terminal text for the
 * same labels and messages, so a change of wording has to be made there too.
 */
#include "TerminalCore/ReportRules.h"
#include "TerminalCore/SessionStatus.h"
#include "TerminalCore/SessionTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravlen {
namespace {

TEST(SessionStatus, LabelsAndEquality) {
    struct Case {
        SessionStatus status;
        std::string label;
    };
    const std::vector<Case> cases{
        {SessionStatus::notStarted(), "Not started"},
        {SessionStatus::running(42), "Running"},
        {SessionStatus::exited(PTYExitStatus::exited(0)), "Exited"},
        {SessionStatus::exited(PTYExitStatus::exited(2)), "Exited (2)"},
        {SessionStatus::exited(PTYExitStatus::signaled(9)), "Terminated (signal 9)"},
        {SessionStatus::failed("cannot launch /x: No such file or directory"),
         "Failed: cannot launch /x: No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.status.label(), c.label);
        EXPECT_EQ(c.status.isRunning(), c.status.kind == SessionStatus::Kind::running);
    }
    // The number 9 is an exit code on one side and a signal on the other, so equality has to
    // compare the way the process ended as well as the number.
    EXPECT_NE(SessionStatus::exited(PTYExitStatus::exited(9)),
              SessionStatus::exited(PTYExitStatus::signaled(9)));
    EXPECT_NE(SessionStatus::running(1), SessionStatus::running(2));
    SessionStatus stale = SessionStatus::notStarted();
    stale.pid = 7; // payload of another case takes no part
    EXPECT_EQ(stale, SessionStatus::notStarted());
}

TEST(SessionTexts, AreTheExactBytesWrittenIntoTheTerminal) {
    // The leading reset ends any style the program left on before the faint style starts. The
    // bytes go to the terminal directly, so each line break needs its own carriage return.
    EXPECT_EQ(SessionTexts::exitLine(PTYExitStatus::exited(0)),
              "\r\n\x1b[0m\x1b[2m[process exited with code 0]\x1b[0m\r\n");
    EXPECT_EQ(SessionTexts::exitLine(PTYExitStatus::signaled(9)),
              "\r\n\x1b[0m\x1b[2m[process terminated by signal 9]\x1b[0m\r\n");
    EXPECT_EQ(
        SessionTexts::restartSeparator(),
        "\r\n\x1b[0m\x1b[2m[new process started \xE2\x80\x94 earlier output above belongs to the previous "
        "one]\x1b[0m\r\n");
    EXPECT_EQ(SessionTexts::startFailure("cannot launch /bin/nope: No such file or directory"),
              "\r\n\x1b[31mRavlen could not start the session: cannot launch /bin/nope: No such file or "
              "directory\x1b[0m\r\n");
    // A program path holding an escape sequence cannot restyle or drive the terminal.
    EXPECT_EQ(SessionTexts::startFailure("cannot launch /tmp/\x1b]0;x\x07\xC2\x9B"
                                         "2J"),
              "\r\n\x1b[31mRavlen could not start the session: cannot launch /tmp/]0;x2J\x1b[0m\r\n");
}

TEST(ReportRules, FiltersTitles) {
    struct Case {
        std::string raw;
        std::string expected;
    };
    // Control bytes are dropped one by one, not as whole sequences: of an escape sequence only ESC
    // goes and "[1m" stays. The two-byte character C2 85 passes here, while startFailure above
    // removes C2 9B.
    const std::vector<Case> cases{
        {"vim main.cpp", "vim main.cpp"},
        {"a\tb\x1b[1mc\x7f", "ab[1mc"},
        {"\x01\x02\x1f", ""},
        {"keep\xC2\x85"
         "c1",
         "keep\xC2\x85"
         "c1"},
        {std::string(300, 'x'), std::string(200, 'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.raw.substr(0, 20));
        EXPECT_EQ(ReportRules::filteredTitle(c.raw), c.expected);
    }
    std::string wide;
    for (int i = 0; i < 250; ++i)
        wide += "\xC3\xA9";
    EXPECT_EQ(ReportRules::filteredTitle(wide).size(), 400u); // 200 scalars of two bytes
}

TEST(ReportRules, LocalHostNamesAndSizeClamps) {
    // Names are lowercased, and the part before the first dot is added as a short name.
    EXPECT_EQ(ReportRules::localHostNames("Build-01.Example.ORG"),
              (std::set<std::string>{"localhost", "build-01.example.org", "build-01"}));
    // With a leading dot that part would be empty; the set gets "lan" instead, never an empty
    // name.
    EXPECT_EQ(ReportRules::localHostNames(".lan"), (std::set<std::string>{"localhost", ".lan", "lan"}));
    EXPECT_EQ(ReportRules::localHostNames(""), (std::set<std::string>{"localhost"}));
    EXPECT_TRUE(ReportRules::localHostNames().count("localhost"));

    EXPECT_EQ(ReportRules::clampedCount(-3), 0);
    EXPECT_EQ(ReportRules::clampedCount(70000), 65535);
    // Extents lose their fraction rather than being rounded, so 812.9 gives 812, and they share
    // the range 0 to 65535 with counts.
    EXPECT_EQ(ReportRules::clampedExtent(812.9), 812);
    EXPECT_EQ(ReportRules::clampedExtent(-1.0), 0);
    EXPECT_EQ(ReportRules::clampedExtent(1e9), 65535);
}

} // namespace
} // namespace ravlen
