// Resizing: soft-wrapped lines reflow, the cursor stays on its character, lines move between the
// scrollback and the screen, the alternate screen is cropped.

#include "ScreenHelpers.h"

#include <gtest/gtest.h>

namespace ravlen::vt {
namespace {

using namespace testing;

// `screen` lists the rows with '|' between them, without the blank rows at the bottom. `cursor` is
// row, then column, both counted from 1, while the sizes give columns first.
struct ReflowCase {
    const char* name;
    int columns, rows;
    std::string input;
    int newColumns, newRows;
    std::string screen;
    std::string cursor;
};

TEST(TerminalReflow, RewrapsSoftWrappedLines) {
    // Fifteen characters widened to 20 columns fit one row, with the cursor after them at 1,16.
    // Twelve characters at 4 columns fill three rows exactly, and the cursor stays on the last
    // column, 3,4, instead of opening a fourth row. Three columns hold one wide character of two
    // cells, and the cell left over stays blank.
    const std::vector<ReflowCase> cases = {
        {"widening joins a wrapped line", 10, 4, "0123456789abcde", 20, 4, "0123456789abcde", "1,16"},
        {"narrowing wraps a long line", 10, 4, "0123456789", 5, 4, "01234|56789", "2,5"},
        {"hard line breaks stay", 10, 4, "abc\r\ndef", 2, 6, "ab|c|de|f", "4,2"},
        {"a cursor in the middle keeps its character", 10, 4, "0123456789abcde\x1b[1;4H", 5, 4,
         "01234|56789|abcde", "1,4"},
        {"the cursor after the text follows it", 10, 4, "0123456789ab", 4, 5, "0123|4567|89ab", "3,4"},
        {"wide characters never split", 5, 4, "\xe4\xb8\xad\xe6\x96\x87\xe4\xb8\xad", 3, 4,
         "\xe4\xb8\xad|\xe6\x96\x87|\xe4\xb8\xad", "3,3"},
        {"narrowing rows keeps the cursor line", 10, 4, "1\r\n2\r\n3\r\n4", 10, 2, "3|4", "2,2"},
        {"growing rows brings lines back from the scrollback", 10, 2, "1\r\n2\r\n3\r\n4", 10, 4, "1|2|3|4",
         "4,2"},
        {"blank rows below the cursor are dropped", 10, 4, "ab", 4, 2, "ab", "1,3"},
    };
    for (const ReflowCase& c : cases) {
        SCOPED_TRACE(c.name);
        Terminal terminal(sized(c.columns, c.rows, 100));
        terminal.feed(c.input);
        terminal.resize(c.newColumns, c.newRows);
        EXPECT_EQ(screenText(terminal), c.screen);
        EXPECT_EQ(cursorText(terminal), c.cursor);
        auto access = terminal.lock();
        EXPECT_EQ(access.columns(), c.newColumns);
        EXPECT_EQ(access.rows(), c.newRows);
    }
}

// bufferText() shows a soft-wrapped line as one line, so it must read the same at every width;
// only the number of scrollback rows changes.
TEST(TerminalReflow, ReflowsTheScrollbackToo) {
    Terminal terminal(sized(10, 2, 100));
    terminal.feed("0123456789abcdefghij\r\nshort\r\nx\r\ny");
    EXPECT_EQ(terminal.bufferText(), "0123456789abcdefghij\nshort\nx\ny");
    terminal.resize(7, 2);
    EXPECT_EQ(terminal.bufferText(), "0123456789abcdefghij\nshort\nx\ny");
    EXPECT_EQ(terminal.lock().historySize(), 4); // 3 rows for the long line, 1 for "short"
    // At 25 columns the 20 characters need one row and "short" another, which makes two; "x" and
    // "y" fill the screen.
    terminal.resize(25, 2);
    EXPECT_EQ(terminal.bufferText(), "0123456789abcdefghij\nshort\nx\ny");
    EXPECT_EQ(terminal.lock().historySize(), 2);
}

// The alternate screen loses its top row and the text past column 5. The main screen wraps to
// "01234", "56789" and "ab", so its cursor lands on the second visible row, after "ab".
TEST(TerminalReflow, CropsTheAlternateScreenAndReflowsTheMainOne) {
    Terminal terminal(sized(10, 3, 100));
    terminal.feed("0123456789ab\x1b[?1049h\x1b[3;1Halt-screen");
    terminal.resize(5, 2);
    EXPECT_EQ(screenText(terminal), "|alt-s");
    terminal.feed("\x1b[?1049l");
    EXPECT_EQ(terminal.bufferText(), "0123456789ab");
    EXPECT_EQ(cursorText(terminal), "2,3");
}

// Each dimension is clamped separately, down to 2 columns and 1 row and up to the grid limits,
// leaving a valid partner value alone.
TEST(TerminalReflow, ClampsAbsurdSizes) {
    Terminal terminal(sized(10, 3));
    terminal.resize(0, 0);
    EXPECT_EQ(terminal.lock().columns(), 2);
    EXPECT_EQ(terminal.lock().rows(), 1);
    terminal.resize(1'000'000, 3);
    EXPECT_EQ(terminal.lock().columns(), maxGridColumns);
    terminal.resize(3, 1'000'000);
    EXPECT_EQ(terminal.lock().rows(), maxGridRows);
}

TEST(TerminalReflow, TabStopsAndRegionFollowTheNewSize) {
    Terminal terminal(sized(10, 4));
    terminal.feed("\x1b[2;3r");
    terminal.resize(20, 6);
    terminal.feed("\x1b[6;1H\n\n"); // the full screen scrolls again
    terminal.feed("\r\tX");
    EXPECT_EQ(screenLines(terminal).back(), "        X");
    // The second stop, at column 17, lies beyond the original 10 columns, so it exists only if the
    // resize added stops for the new width.
    terminal.feed("\r\t\tY");
    EXPECT_EQ(screenLines(terminal).back(), "        X       Y");
}

} // namespace
} // namespace ravlen::vt
