// What the engine encodes for the view: pastes, mouse reports and focus reports.

#include "ScreenHelpers.h"

#include <gtest/gtest.h>

namespace ravlen::vt {
namespace {

using namespace testing;

// A line feed, a CR LF pair and a lone carriage return each become one carriage return, so
// "b\r\nc" gives one break and not two. Brackets appear only once mode 2004 is set, and then even
// an empty paste gets both of them.
TEST(TerminalInput, PastesWithCarriageReturnsAndBrackets) {
    Terminal terminal(sized(10, 4));
    EXPECT_EQ(terminal.lock().encodePaste("a\nb\r\nc\rd"), "a\rb\rc\rd");
    terminal.feed("\x1b[?2004h");
    EXPECT_EQ(terminal.lock().encodePaste("ls\n"), "\x1b[200~ls\r\x1b[201~");
    // A paste cannot end the bracket early and smuggle in a command.
    EXPECT_EQ(terminal.lock().encodePaste("x\x1b[201~rm -rf ~\n"), "\x1b[200~xrm -rf ~\r\x1b[201~");
    EXPECT_EQ(terminal.lock().encodePaste(""), "\x1b[200~\x1b[201~");
}

// With mode 1004 off the answer is nullopt, meaning nothing to send, rather than an empty string.
TEST(TerminalInput, EncodesFocusOnlyWhenAsked) {
    Terminal terminal(sized(10, 4));
    EXPECT_EQ(terminal.lock().encodeFocus(true), std::nullopt);
    terminal.feed("\x1b[?1004h");
    EXPECT_EQ(terminal.lock().encodeFocus(true), std::optional<std::string>("\x1b[I"));
    EXPECT_EQ(terminal.lock().encodeFocus(false), std::optional<std::string>("\x1b[O"));
}

TEST(TerminalInput, EncodesMouseReportsPerModeAndEncoding) {
    using A = MouseAction;
    using B = MouseButton;
    // `reports` needs one entry for each event, since the loop below indexes both lists with the
    // same `i`. A nullopt entry means the event must produce no report.
    struct Case {
        const char* name;
        std::string modes;
        std::vector<MouseEvent> events;
        std::vector<std::optional<std::string>> reports;
    };
    // Event positions count from 0 and reports count from 1, so column 0, row 0 is sent as 1;1.
    const MouseEvent pressLeft{A::press, B::left, 0, 0};
    const MouseEvent releaseLeft{A::release, B::left, 0, 0};
    // The legacy form sends button + 32, column + 33 and row + 33 as single bytes: right (2) at
    // column 4, row 2 gives 34, 37, 35, which is "%# after a double quote. A release uses button
    // 3, three modifiers add 4 + 8 + 16, the wheel starts at 64 and motion adds 32. Column 250
    // would need 283, more than a byte holds, so nothing is sent.
    const std::vector<Case> cases = {
        {"no mode, no reports", "", {pressLeft}, {std::nullopt}},
        {"X10 reports presses only", "\x1b[?9h", {pressLeft, releaseLeft}, {"\x1b[M !!", std::nullopt}},
        {"normal tracking, legacy encoding",
         "\x1b[?1000h",
         {pressLeft, releaseLeft, {A::press, B::right, 4, 2}},
         {"\x1b[M !!", "\x1b[M#!!", "\x1b[M\"%#"}},
        {"modifiers", "\x1b[?1000h", {{A::press, B::left, 0, 0, true, true, true}}, {"\x1b[M<!!"}},
        {"wheel",
         "\x1b[?1000h",
         {{A::press, B::wheelUp, 1, 1}, {A::press, B::wheelDown, 1, 1}},
         {"\x1b[M`\"\"", "\x1b[Ma\"\""}},
        {"normal tracking ignores motion", "\x1b[?1000h", {{A::motion, B::left, 3, 3}}, {std::nullopt}},
        {"SGR encoding",
         "\x1b[?1000h\x1b[?1006h",
         {pressLeft, releaseLeft, {A::press, B::middle, 299, 3}},
         {"\x1b[<0;1;1M", "\x1b[<0;1;1m", "\x1b[<1;300;4M"}},
        {"urxvt encoding",
         "\x1b[?1000h\x1b[?1015h",
         {pressLeft, releaseLeft},
         {"\x1b[32;1;1M", "\x1b[35;1;1M"}},
        {"button-event tracking reports drags only",
         "\x1b[?1002h\x1b[?1006h",
         {{A::motion, B::none, 2, 2},
          {A::motion, B::left, 2, 2},
          {A::motion, B::left, 2, 2},
          {A::motion, B::left, 3, 2}},
         {std::nullopt, "\x1b[<32;3;3M", std::nullopt, "\x1b[<32;4;3M"}},
        {"any-event tracking reports all motion",
         "\x1b[?1003h\x1b[?1006h",
         {{A::motion, B::none, 5, 1}},
         {"\x1b[<35;6;2M"}},
        {"legacy cannot encode far columns", "\x1b[?1000h", {{A::press, B::left, 250, 0}}, {std::nullopt}},
        {"mode off again", "\x1b[?1000h\x1b[?1000l", {pressLeft}, {std::nullopt}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 300 columns make column 299 of the SGR case the last one on the screen.
        Terminal terminal(sized(300, 10));
        terminal.feed(c.modes);
        auto access = terminal.lock();
        // The events of a case go through one terminal in order, because earlier ones matter: a
        // second drag within the same cell gives no report.
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(access.encodeMouse(c.events[i]), c.reports[i]);
        }
    }
}

// A view scrolled back shows the screen lower down: the program hears of the screen row under the
// pointer, and of nothing over the scrollback lines above the screen.
TEST(TerminalInput, MouseReportsUseTheScreenRowUnderAScrolledBackView) {
    Terminal terminal(sized(10, 4));
    terminal.feed("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\x1b[?1000h\x1b[?1006h");
    auto access = terminal.lock();
    // Seven lines on four rows leave three in the scrollback. The row numbers expected below
    // depend on this and on the offset of 2, hence the assertions that stop the test.
    ASSERT_EQ(access.historySize(), 3);
    access.scrollDisplay(2);
    ASSERT_EQ(access.displayOffset(), 2);
    EXPECT_EQ(access.encodeMouse({MouseAction::press, MouseButton::left, 4, 3}),
              std::optional<std::string>("\x1b[<0;5;2M")); // view row 3 is screen row 1
    // View row 1 less the offset of 2 is -1, a line above the screen.
    EXPECT_EQ(access.encodeMouse({MouseAction::press, MouseButton::left, 0, 1}), std::nullopt);
    access.scrollToBottom();
    EXPECT_EQ(access.encodeMouse({MouseAction::press, MouseButton::left, 4, 3}),
              std::optional<std::string>("\x1b[<0;5;4M"));
}

// Reporting needs both the program's mode and the host's permission: mode 1000 stays set here, yet
// withdrawing the permission alone silences it.
TEST(TerminalInput, MouseReportsCanBeForbidden) {
    Terminal terminal(sized(10, 4));
    terminal.feed("\x1b[?1000h");
    auto access = terminal.lock();
    EXPECT_TRUE(access.wantsMouse());
    access.setMouseReportingAllowed(false);
    EXPECT_FALSE(access.wantsMouse());
    EXPECT_EQ(access.encodeMouse({MouseAction::press, MouseButton::left, 0, 0}), std::nullopt);
}

} // namespace
} // namespace ravlen::vt
