// The engine's answers to queries, and the queries it must never answer with program text.

#include "ScreenHelpers.h"

#include <gtest/gtest.h>

namespace ravlen::vt {
namespace {

using namespace testing;

// `reply` is everything the terminal sends back, byte for byte; an empty string means it must stay
// silent.
struct ReplyCase {
    const char* name;
    std::string input;
    std::string reply;
};

// Each case gets a fresh terminal, so modes, colours and cursor positions set by one case cannot
// alter the next.
void runReplyCases(const std::vector<ReplyCase>& cases) {
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal terminal(sized(10, 4));
        terminal.feed(c.input);
        EXPECT_EQ(replies(terminal), c.reply);
    }
}

// In the origin mode case the region starts at row 2, so moving to 2;3 puts the cursor on screen
// row 3; the report still says 2, counted from the region's top.
TEST(TerminalReplies, AnswersDeviceQueries) {
    runReplyCases({
        {"DA1", "\x1b[c", "\x1b[?62;22c"},
        {"DA1 with zero", "\x1b[0c", "\x1b[?62;22c"},
        {"DA2", "\x1b[>c", "\x1b[>1;10;0c"},
        {"DSR status", "\x1b[5n", "\x1b[0n"},
        {"CPR", "\x1b[3;4H\x1b[6n", "\x1b[3;4R"},
        {"CPR in origin mode is relative to the region", "\x1b[2;4r\x1b[?6h\x1b[2;3H\x1b[6n", "\x1b[2;3R"},
        {"DECXCPR", "\x1b[?6n", "\x1b[?1;1;1R"},
        {"XTVERSION", "\x1b[>q", "\x1bP>|Ravlen 0.1\x1b\\"},
        {"two queries answer in order", "\x1b[5n\x1b[c", "\x1b[0n\x1b[?62;22c"},
    });
}

// The digit before "$y" is 1 for a set mode, 2 for a reset one and 0 for one the terminal does not
// know. Private modes keep their "?" in the answer and ANSI modes have none.
TEST(TerminalReplies, ReportsModes) {
    runReplyCases({
        {"private mode reset", "\x1b[?2004$p", "\x1b[?2004;2$y"},
        {"private mode set", "\x1b[?2004h\x1b[?2004$p", "\x1b[?2004;1$y"},
        {"alternate screen", "\x1b[?1049h\x1b[?1049$p", "\x1b[?1049;1$y"},
        {"synchronized output", "\x1b[?2026$p", "\x1b[?2026;2$y"},
        {"alternate scroll is on from the start", "\x1b[?1007$p", "\x1b[?1007;1$y"},
        {"alternate scroll reset", "\x1b[?1007l\x1b[?1007$p", "\x1b[?1007;2$y"},
        {"a soft reset leaves alternate scroll alone", "\x1b[?1007l\x1b[!p\x1b[?1007$p", "\x1b[?1007;2$y"},
        {"a full reset turns alternate scroll on again",
         "\x1b[?1007l\x1b"
         "c\x1b[?1007$p",
         "\x1b[?1007;1$y"},
        {"unknown private mode", "\x1b[?12345$p", "\x1b[?12345;0$y"},
        {"ANSI insert mode", "\x1b[4h\x1b[4$p", "\x1b[4;1$y"},
        {"unknown ANSI mode", "\x1b[77$p", "\x1b[77;0$y"},
    });
}

// Each 8-bit channel is sent as 16 bits by repeating it, so e5 becomes e5e5. Index 196 is 16 + 36
// * 5, pure red in the colour cube. A second "?" after 10 asks for colour 11, and each answer ends
// with the same terminator as its query.
TEST(TerminalReplies, AnswersColourQueriesFromThePalette) {
    runReplyCases({
        {"foreground, BEL form", "\x1b]10;?\x07", "\x1b]10;rgb:e5e5/e5e5/e5e5\x07"},
        {"background, ST form", "\x1b]11;?\x1b\\", "\x1b]11;rgb:1e1e/1e1e/1e1e\x1b\\"},
        {"cursor", "\x1b]12;?\x07", "\x1b]12;rgb:e5e5/e5e5/e5e5\x07"},
        {"chained foreground and background", "\x1b]10;?;?\x07",
         "\x1b]10;rgb:e5e5/e5e5/e5e5\x07\x1b]11;rgb:1e1e/1e1e/1e1e\x07"},
        {"ANSI colour", "\x1b]4;1;?\x07", "\x1b]4;1;rgb:cdcd/3131/3131\x07"},
        {"cube colour", "\x1b]4;196;?\x07", "\x1b]4;196;rgb:ffff/0000/0000\x07"},
        {"grey ramp", "\x1b]4;232;?\x07", "\x1b]4;232;rgb:0808/0808/0808\x07"},
        {"out of range index", "\x1b]4;256;?\x07", ""},
        {"setting a colour is not answered", "\x1b]4;1;rgb:00/00/00\x07", ""},
    });
}

// "1$r" introduces a valid setting and "0$r" a refusal that leaves out the requested text. The SGR
// answer starts with 0, so replaying it resets the old attributes first. An overlong request gets
// no answer at all, not even the refusal.
TEST(TerminalReplies, AnswersValidSettingRequestsOnly) {
    runReplyCases({
        {"SGR", "\x1b[1;31m\x1bP$qm\x1b\\", "\x1bP1$r0;1;31m\x1b\\"},
        {"SGR truecolor", "\x1b[48;2;1;2;3m\x1bP$qm\x1b\\", "\x1bP1$r0;48:2::1:2:3m\x1b\\"},
        {"cursor style", "\x1bP$q q\x1b\\", "\x1bP1$r1 q\x1b\\"},
        {"scroll region", "\x1b[2;3r\x1bP$qr\x1b\\", "\x1bP1$r2;3r\x1b\\"},
        {"unknown request is not echoed", "\x1bP$qevil\x1b\\", "\x1bP0$r\x1b\\"},
        {"an overlong request is dropped", "\x1bP$q" + std::string(5000, 'm') + "\x1b\\", ""},
    });
}

// Replies arrive where a program reads its typed input, so text that was merely printed must not
// come back that way. The test allows an answer, provided it holds none of the given text.
TEST(TerminalReplies, NeverEchoesProgramText) {
    const std::vector<std::string> inputs = {
        "\x1b]0;evil\x07\x1b[21t",             // title report
        "\x1b]1;evil\x07\x1b[20t",             // icon name report
        "\x1b]2;evil\x07\x1b[22;0t\x1b[23;0t", // title stack
        "\x1bP$qevil\x1b\\",                   // DECRQSS of nonsense
        "\x1bP+q6576696c\x1b\\",               // XTGETTCAP
        "\x1b]50;?\x07",                       // font query
        "\x1b]50;evil\x07",
        "\x1b]52;c;ZXZpbA==\x07", // clipboard write, then no echo
        "\x1b]1337;evil\x07",
        "\x1b[18t\x1b[14t\x1b[19t", // window size reports are not answered either
        "\x1b]4;1;evil\x07",
        "\x1b]10;evil\x07",
    };
    for (const std::string& input : inputs) {
        // Skips the leading ESC, so the trace begins with a printable character.
        SCOPED_TRACE(input.substr(1));
        Terminal terminal(sized(10, 4));
        terminal.feed(input);
        const std::string reply = replies(terminal);
        EXPECT_EQ(reply.find("evil"), std::string::npos) << reply;
        // The XTGETTCAP request carries its name in hexadecimal, so that form is searched for as
        // well.
        EXPECT_EQ(reply.find("6576696c"), std::string::npos) << reply;
    }
}

// An oversized string must neither be reported in shortened form nor spill onto the screen. Seeing
// exactly "XY" shows that the parser discarded up to the terminator and then printed normally
// again.
TEST(TerminalReplies, DropsOversizedStringsWhole) {
    Terminal terminal(sized(10, 4));
    terminal.feed("\x1b]0;" + std::string(20000, 'A') + "\x07" + "X");
    terminal.feed("\x1b]52;c;" + std::string(2'000'000, 'A') + "\x07" + "Y");
    bool sawTitle = false, sawClipboard = false;
    // Goes through all the reports, because others may be queued beside the two kinds looked for.
    for (Report& item : terminal.takeReports()) {
        sawTitle |= std::holds_alternative<report::Title>(item);
        sawClipboard |= std::holds_alternative<report::ClipboardWrite>(item);
    }
    EXPECT_FALSE(sawTitle);
    EXPECT_FALSE(sawClipboard);
    EXPECT_EQ(screenText(terminal), "XY");
}

TEST(TerminalReplies, BoundsRepliesToAProgramThatNeverReads) {
    Terminal terminal(sized(10, 4));
    std::string flood;
    // Each answer, "\x1b[?62;22c", is 9 bytes, so answering all 200,000 queries would take 1.8
    // million bytes, well over the limit of 1,048,576 checked below.
    for (int i = 0; i < 200'000; ++i)
        flood += "\x1b[c";
    terminal.feed(flood);
    const std::string reply = replies(terminal);
    EXPECT_LE(reply.size(), std::size_t(1) << 20);
    // Some answers must remain: discarding everything would satisfy the limit too.
    EXPECT_GT(reply.size(), 0u);
}

// A thousand digits overflow any integer type, so the value has to be clamped while it is read.
// The result matches no known query, and the repeat and insert counts must end at the grid's
// bounds.
TEST(TerminalReplies, HugeParametersNeitherCrashNorAnswer) {
    Terminal terminal(sized(10, 4));
    terminal.feed("\x1b[" + std::string(1000, '9') + "c");
    terminal.feed("\x1b[" + std::string(1000, '9') + "n");
    terminal.feed("\x1b[" + std::string(1000, '9') + "b");
    terminal.feed("\x1b[" + std::string(1000, '9') + "@\x1b[" + std::string(1000, '9') + "L");
    EXPECT_EQ(replies(terminal), "");
}

} // namespace
} // namespace ravlen::vt
