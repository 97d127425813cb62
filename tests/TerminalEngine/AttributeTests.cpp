// SGR and the attributes printed cells carry.

#include "ScreenHelpers.h"

#include <gtest/gtest.h>

namespace ravlen::vt {
namespace {

using namespace testing;

// One input and the complete look expected of the cell it prints. An empty colour stands for the
// default colour, so a row also states which attributes must stay untouched.
struct AttributeCase {
    const char* name;
    std::string input; // prints one X at the top left
    Color foreground;
    Color background;
    std::uint16_t flags;
};

// The underline style is a small number kept inside the flags word, not a bit of its own. Shifting
// it into place lets a case combine it with the single-bit flags by "|". The outer cast is needed
// because the shift yields an int.
constexpr std::uint16_t underline(UnderlineStyle style) {
    return std::uint16_t(std::uint16_t(style) << CellFlag::underlineShift);
}

TEST(TerminalAttributes, SgrSetsAndResetsAttributes) {
    // Colons and semicolons mean different things: "4:3" is one parameter with a style, while
    // "4;3" would be underline and italic. Extended colours use up their own parameters, so in
    // "38;5;1;1" the first 1 is the colour index and the last one is bold. With the unknown kind
    // in "38;9;1" the rest is dropped, and the final 1 must not turn into bold. The bright codes
    // start at index 8, so 91 gives 9 and 102 gives 10.
    const std::vector<AttributeCase> cases = {
        {"bold italic underline",
         "\x1b[1;3;4mX",
         {},
         {},
         CellFlag::bold | CellFlag::italic | underline(UnderlineStyle::single)},
        {"curly underline", "\x1b[4:3mX", {}, {}, underline(UnderlineStyle::curly)},
        {"double underline", "\x1b[21mX", {}, {}, underline(UnderlineStyle::doubled)},
        {"underline off by 4:0", "\x1b[4m\x1b[4:0mX", {}, {}, 0},
        {"underline off by 24", "\x1b[4:2m\x1b[24mX", {}, {}, 0},
        {"16 colours", "\x1b[31;42mX", Color::indexed(1), Color::indexed(2), 0},
        {"bright colours", "\x1b[91;102mX", Color::indexed(9), Color::indexed(10), 0},
        {"256 colours", "\x1b[38;5;200;48;5;17mX", Color::indexed(200), Color::indexed(17), 0},
        {"truecolor with semicolons", "\x1b[38;2;1;2;3mX", Color::rgb(1, 2, 3), {}, 0},
        {"truecolor with colons and colour space", "\x1b[38:2::1:2:3mX", Color::rgb(1, 2, 3), {}, 0},
        {"truecolor with colons", "\x1b[48:2:4:5:6mX", {}, Color::rgb(4, 5, 6), 0},
        {"256 colours with colons", "\x1b[48:5:17mX", {}, Color::indexed(17), 0},
        {"attributes continue after a colour", "\x1b[38;5;1;1mX", Color::indexed(1), {}, CellFlag::bold},
        {"SGR 0 resets", "\x1b[1;31;44m\x1b[0mX", {}, {}, 0},
        {"empty SGR resets", "\x1b[1;7m\x1b[mX", {}, {}, 0},
        {"22 ends bold and dim", "\x1b[1;2m\x1b[22mX", {}, {}, 0},
        {"inverse hidden strike blink overline",
         "\x1b[7;8;9;5;53mX",
         {},
         {},
         CellFlag::inverse | CellFlag::hidden | CellFlag::strike | CellFlag::blink | CellFlag::overline},
        {"27 28 29 25 55 end them", "\x1b[7;8;9;5;53m\x1b[27;28;29;25;55mX", {}, {}, 0},
        {"39 and 49 restore default colours", "\x1b[31;41m\x1b[39;49mX", {}, {}, 0},
        {"out of range truecolor is ignored", "\x1b[38;2;300;0;0mX", {}, {}, 0},
        {"out of range index is ignored", "\x1b[38;5;256mX", {}, {}, 0},
        {"incomplete extended colour is ignored", "\x1b[38;5mX", {}, {}, 0},
        {"unknown colour kind stops the sequence", "\x1b[38;9;1mX", {}, {}, 0},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh terminal for each case keeps attributes left on by one input from leaking into
        // the next.
        Terminal terminal(sized(10, 3));
        terminal.feed(c.input);
        const Cell cell = cellAt(terminal, 0, 0);
        EXPECT_EQ(cell.codepoint, U'X');
        EXPECT_EQ(cell.foreground, c.foreground);
        EXPECT_EQ(cell.background, c.background);
        EXPECT_EQ(cell.flags, c.flags);
    }
}

TEST(TerminalAttributes, UnderlineColourGoesToTheCellExtra) {
    Terminal terminal(sized(10, 3));
    // The empty field after the 2 is the colour space, so the components are 10, 20 and 30. Code
    // 59 drops the colour before Y is printed, while the underline itself stays on.
    terminal.feed("\x1b[4;58:2::10:20:30mX\x1b[59mY");
    auto access = terminal.lock();
    std::vector<Cell> cells;
    access.copyRow(0, cells);
    // A cell stores only an index; the extra data is looked up through the access object. Index 0
    // means that the cell has none, as the check on Y shows.
    const CellExtra* extra = access.extra(cells[0].extra);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->underlineColor, Color::rgb(10, 20, 30));
    EXPECT_EQ(cells[1].extra, 0);
}

TEST(TerminalAttributes, ErasingUsesTheCurrentBackground) {
    Terminal terminal(sized(10, 3));
    // The erase happens while background 4 is active, so the whole screen takes that colour. The
    // cursor then goes home and the reset makes X overwrite its cell with the default background.
    terminal.feed("abc\x1b[44m\x1b[2J\x1b[1;1H\x1b[0mX");
    const Cell erased = cellAt(terminal, 1, 1);
    // An erased cell holds code point 0 and not a space, so code that reads text has to treat it
    // as blank itself.
    EXPECT_EQ(erased.codepoint, 0u);
    EXPECT_EQ(erased.background, Color::indexed(4));
    EXPECT_EQ(cellAt(terminal, 0, 0).background, Color{});
}

TEST(TerminalAttributes, WideCharactersCarryTheirWidth) {
    Terminal terminal(sized(10, 3));
    // The three bytes are one character two columns wide. The first cell reports width 2 and the
    // second width 0, and the second carries the colour as well, so both halves are painted alike.
    terminal.feed("\x1b[31m\xe4\xb8\xad");
    EXPECT_EQ(cellAt(terminal, 0, 0).width(), 2);
    EXPECT_EQ(cellAt(terminal, 0, 1).width(), 0);
    EXPECT_EQ(cellAt(terminal, 0, 1).foreground, Color::indexed(1));
}

TEST(TerminalAttributes, ModesFollowTheProgram) {
    Terminal terminal(sized(10, 3));
    terminal.feed(
        "\x1b[?1h\x1b=\x1b[?2004h\x1b[?1004h\x1b[?2026h\x1b[?25l\x1b[?1002h\x1b[?1006h\x1b[?5h\x1b[?1007l");
    {
        // The inner block releases the access before the terminal is used again; the engine cannot
        // parse the next feed while it is locked.
        auto access = terminal.lock();
        const TerminalModes& modes = access.modes();
        EXPECT_TRUE(modes.applicationCursorKeys);
        EXPECT_TRUE(modes.applicationKeypad);
        EXPECT_TRUE(modes.bracketedPaste);
        EXPECT_TRUE(modes.focusReporting);
        EXPECT_TRUE(modes.synchronizedOutput);
        EXPECT_FALSE(modes.cursorVisible);
        EXPECT_FALSE(access.cursor().visible);
        EXPECT_EQ(modes.mouseTracking, MouseTracking::buttonEvent);
        EXPECT_EQ(modes.mouseEncoding, MouseEncoding::sgr);
        EXPECT_TRUE(modes.reverseVideo);
        EXPECT_FALSE(modes.alternateScroll);
    }
    EXPECT_TRUE(terminal.bracketedPaste());
    terminal.feed(
        "\x1b[?1l\x1b>\x1b[?2004l\x1b[?1004l\x1b[?2026l\x1b[?25h\x1b[?1002l\x1b[?1006l\x1b[?5l\x1b[?1007h");
    auto access = terminal.lock();
    // Comparing the whole set with a default one catches any mode that stayed on. Cursor
    // visibility and alternate scroll are on by default, which is why the second input sets those
    // two and resets the others.
    EXPECT_EQ(access.modes(), TerminalModes{});
}

TEST(TerminalAttributes, CursorStyleFollowsDecscusrAndTheDefault) {
    TerminalOptions options = sized(10, 3);
    // A steady bar is chosen as the default so that the last case below can tell it from the
    // blinking block of style 1: "0 q" has to return to this option.
    options.cursorStyle = {CursorShape::bar, false};
    Terminal terminal(options);
    EXPECT_EQ(terminal.lock().cursor().style, (CursorStyle{CursorShape::bar, false}));
    const std::vector<std::pair<std::string, CursorStyle>> cases = {
        {"\x1b[1 q", {CursorShape::block, true}},     {"\x1b[2 q", {CursorShape::block, false}},
        {"\x1b[3 q", {CursorShape::underline, true}}, {"\x1b[4 q", {CursorShape::underline, false}},
        {"\x1b[5 q", {CursorShape::bar, true}},       {"\x1b[6 q", {CursorShape::bar, false}},
        {"\x1b[0 q", {CursorShape::bar, false}},
    };
    for (const auto& [input, style] : cases) {
        // Leaves out the ESC byte so that the trace prints readably.
        SCOPED_TRACE(input.substr(1));
        terminal.feed(input);
        EXPECT_EQ(terminal.lock().cursor().style, style);
    }
    // The order matters: the last case left the cursor on the default style, so a new default must
    // show at once without further input.
    terminal.lock().setDefaultCursorStyle({CursorShape::underline, true});
    EXPECT_EQ(terminal.lock().cursor().style, (CursorStyle{CursorShape::underline, true}));
}

} // namespace
} // namespace ravlen::vt
