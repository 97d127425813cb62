// Scrollback: growth, limits, clearing, compact storage, and the view scrolled into it.

#include "ScreenHelpers.h"
#include "TerminalEngine/Emulator.h"
#include "TerminalEngine/Scrollback.h"

#include <gtest/gtest.h>

namespace ravlen::vt {
namespace {

using namespace testing;

std::string numberedLines(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        if (i)
            out += "\r\n";
        out += "L" + std::to_string(i);
    }
    return out;
}

std::string expectedText(int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) {
        if (i > from)
            out += '\n';
        out += "L" + std::to_string(i);
    }
    return out;
}

TEST(TerminalScrollback, KeepsTheNewestLinesUpToTheLimit) {
    Terminal terminal(sized(10, 3, 5));
    terminal.feed(numberedLines(10));
    EXPECT_EQ(terminal.lock().historySize(), 5);
    EXPECT_EQ(terminal.bufferText(), expectedText(2, 9));

    terminal.lock().setScrollbackLines(2);
    EXPECT_EQ(terminal.bufferText(), expectedText(5, 9));

    terminal.lock().setScrollbackLines(100);
    terminal.feed("\r\n" + numberedLines(3));
    EXPECT_EQ(terminal.lock().historySize(), 5);
}

TEST(TerminalScrollback, ZeroLinesKeepsNoHistory) {
    Terminal terminal(sized(10, 3, 0));
    terminal.feed(numberedLines(10));
    EXPECT_EQ(terminal.lock().historySize(), 0);
    EXPECT_EQ(terminal.bufferText(), expectedText(7, 9));
}

TEST(TerminalScrollback, ClearsOnRequestAndOnED3) {
    Terminal terminal(sized(10, 3, 100));
    terminal.feed(numberedLines(10));
    terminal.lock().clearScrollback();
    EXPECT_EQ(terminal.lock().historySize(), 0);
    terminal.feed("\r\n" + numberedLines(5));
    EXPECT_GT(terminal.lock().historySize(), 0);
    terminal.feed("\x1b[3J");
    EXPECT_EQ(terminal.lock().historySize(), 0);
}

TEST(TerminalScrollback, TheAlternateScreenAddsNoHistory) {
    Terminal terminal(sized(10, 3, 100));
    terminal.feed("\x1b[?1049h" + numberedLines(10));
    EXPECT_EQ(terminal.lock().historySize(), 0);
    EXPECT_EQ(terminal.bufferText(), expectedText(7, 9));
    terminal.feed("\x1b[?1049l");
    EXPECT_EQ(terminal.bufferText(), "");
}

TEST(TerminalScrollback, CompactLinesKeepEveryCell) {
    Terminal terminal(sized(12, 2, 100));
    // Colours, attributes, a wide character, a combining mark, a coloured blank and a gap.
    terminal.feed("\x1b[1;31ma\x1b[0;48;2;1;2;3mb \x1b[0m\xe4\xb8\xad"
                  "e\xcc\x81\x1b[4:3;38;5;100mZ\x1b[0m\x1b[2C\x1b[44m \x1b[0m");
    std::vector<Cell> before;
    terminal.lock().copyRow(0, before);
    terminal.feed("\r\n\n\n"); // scroll the row into the scrollback
    auto access = terminal.lock();
    ASSERT_EQ(access.historySize(), 2);
    access.setDisplayOffset(2);
    std::vector<Cell> after;
    access.copyRow(0, after);
    EXPECT_EQ(after, before);
}

TEST(TerminalScrollback, ShortLinesCostLittle) {
    Row row;
    row.cells().assign(200, Cell{});
    row.cells()[0].codepoint = U'x';
    const CompactLine line = CompactLine::encode(row);
    EXPECT_LE(line.memoryBytes(), sizeof(CompactLine) + 32);
    std::vector<Cell> decoded;
    line.decode(decoded, 200);
    EXPECT_EQ(decoded, row.cells());
}

// Every kind of run the scrollback packs: colours of each kind, back to the default and unchanged,
// attributes and extras alone, and runs whose length fits the header, one byte and two bytes.
TEST(TerminalScrollback, PackedRunsKeepEveryAttribute) {
    auto pen = [](Color foreground, Color background, std::uint16_t flags = 0, std::uint16_t extra = 0) {
        return Cell{.foreground = foreground, .background = background, .flags = flags, .extra = extra};
    };
    const Color red = Color::indexed(1);
    const Color teal = Color::rgb(0, 128, 128);
    struct Case {
        const char* name;
        std::vector<std::pair<int, Cell>> runs; // cells, pen
        bool wrapped = false;
    };
    const std::vector<Case> cases = {
        {"indexed and rgb colours and back", {{3, pen(red, {})}, {2, pen(teal, red)}, {4, pen({}, {})}}},
        {"only the background changes", {{5, pen(red, {})}, {5, pen(red, teal)}, {5, pen(red, {})}}},
        {"attributes and extras alone",
         {{2, pen(red, {}, CellFlag::bold)}, {2, pen(red, {}, CellFlag::bold, 7)}, {2, pen(red, {}, 0, 7)}}},
        {"an extra carried across colour changes", {{2, pen({}, {}, 0, 3)}, {2, pen(red, {}, 0, 3)}}},
        {"lengths at the header's limit and beyond",
         {{7, pen(red, {})},
          {8, pen(teal, {})},
          {127, pen(red, {})},
          {128, pen(teal, {})},
          {130, pen(red, {})}}},
        {"a wrapped line of default blanks keeps them", {{10, pen({}, {})}}, true},
    };
    for (const Case& test : cases) {
        Row row;
        row.cells().assign(400, Cell{});
        row.wrapped = test.wrapped;
        int column = 0;
        for (const auto& [count, runPen] : test.runs) {
            for (int i = 0; i < count; ++i, ++column) {
                Cell cell = runPen;
                cell.codepoint = test.wrapped ? U' ' : char32_t(U'a' + column % 26);
                row.cells()[std::size_t(column)] = cell;
            }
        }
        row.markUsed(column);
        const CompactLine line = CompactLine::encode(row);
        std::vector<Cell> decoded;
        line.decode(decoded, 400);
        EXPECT_EQ(decoded, row.cells()) << test.name;
    }
}

// A hundred columns of text whose colour changes every few cells, as `ls --color` or a compiler prints
// them: the scrollback keeps it in under two hundred bytes.
TEST(TerminalScrollback, ColouredLinesCostLittleMoreThanTheirText) {
    Terminal terminal(sized(100, 2, 10));
    std::string line;
    for (int column = 0; column < 100; column += 7)
        line += "\x1b[38;5;" + std::to_string(column + 16) + "m" +
                std::string(std::size_t(std::min(7, 100 - column)), 'w');
    terminal.feed(line + "\x1b[0m\r\n\n\n");
    auto access = terminal.lock();
    ASSERT_GE(access.historySize(), 1);
    EXPECT_LE(access.emulator().scrollback().line(0).memoryBytes(), 200u);
}

// The extra table fills while linked lines sit in the scrollback: compacting it renumbers their ids, and
// every linked cell there, including the ones after a colour change in the same link, keeps its target.
TEST(TerminalScrollback, ScrollbackLinksSurviveTableCompaction) {
    static_assert(ExtraTable::capacity < 70'000, "more links than the table holds");
    Terminal terminal(sized(20, 3, 100));
    std::string input;
    for (int i = 0; i < 70'000; ++i) {
        const std::string number = std::to_string(i);
        input += "\x1b]8;;https://h/" + number + "\x1b\\\x1b[31m" + number.substr(0, 1) + "\x1b[32m" +
                 number.substr(1) + "\x1b[0m\x1b]8;;\x1b\\\r\n";
    }
    terminal.feed(input);
    auto access = terminal.lock();
    access.setDisplayOffset(access.historySize());
    std::vector<Cell> cells;
    for (int row = 0; row < access.rows(); ++row) {
        access.copyRow(row, cells);
        std::string number;
        for (const Cell& cell : cells) {
            if (cell.codepoint >= U'0' && cell.codepoint <= U'9')
                number += char(cell.codepoint);
        }
        ASSERT_FALSE(number.empty()) << "row " << row;
        for (std::size_t column = 0; column < number.size(); ++column) {
            const CellExtra* extra = access.extra(cells[column].extra);
            ASSERT_NE(extra, nullptr) << "row " << row << " column " << column;
            const Hyperlink* link = access.hyperlink(extra->hyperlinkId);
            ASSERT_NE(link, nullptr) << "row " << row << " column " << column;
            EXPECT_EQ(link->uri, "https://h/" + number) << "row " << row << " column " << column;
        }
    }
}

TEST(TerminalScrollback, TheViewStaysStillWhileOutputArrives) {
    Terminal terminal(sized(10, 3, 100));
    terminal.feed(numberedLines(10));
    {
        auto access = terminal.lock();
        access.scrollDisplay(3);
        EXPECT_EQ(access.displayOffset(), 3);
    }
    EXPECT_EQ(screenLines(terminal), (std::vector<std::string>{"L4", "L5", "L6"}));
    terminal.feed("\r\nmore\r\nlines");
    EXPECT_EQ(screenLines(terminal), (std::vector<std::string>{"L4", "L5", "L6"}));
    terminal.lock().scrollToBottom();
    EXPECT_EQ(screenLines(terminal), (std::vector<std::string>{"L9", "more", "lines"}));
    auto access = terminal.lock();
    access.scrollDisplay(1000);
    EXPECT_EQ(access.displayOffset(), access.historySize());
    access.scrollDisplay(-2000);
    EXPECT_EQ(access.displayOffset(), 0);
}

TEST(TerminalScrollback, ExtrasSurviveTableCompaction) {
    // More distinct hyperlinks than the extra table holds: old ones that scrolled away are
    // collected, the ones still shown keep their targets.
    Terminal terminal(sized(20, 3, 0));
    std::string input;
    for (int i = 0; i < 70'000; ++i) {
        input += "\x1b]8;;https://h/" + std::to_string(i) + "\x1b\\x\x1b]8;;\x1b\\\r\n";
    }
    input += "\x1b]8;;https://h/last\x1b\\y\x1b]8;;\x1b\\";
    terminal.feed(input);
    auto access = terminal.lock();
    std::vector<Cell> cells;
    access.copyRow(2, cells);
    const CellExtra* extra = access.extra(cells[0].extra);
    ASSERT_NE(extra, nullptr);
    ASSERT_NE(access.hyperlink(extra->hyperlinkId), nullptr);
    EXPECT_EQ(access.hyperlink(extra->hyperlinkId)->uri, "https://h/last");
    access.copyRow(1, cells);
    extra = access.extra(cells[0].extra);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(access.hyperlink(extra->hyperlinkId)->uri, "https://h/69999");
}

TEST(TerminalScrollback, TheExtraTableFindsEveryExtraItHoldsUntilItIsFull) {
    // Extras that differ in one field only, or whose marks are a prefix of another's, get ids of their
    // own however often the table grows; asking again gives the same id and adds nothing.
    auto extraNumbered = [](std::size_t i) {
        CellExtra extra;
        extra.combining.assign(1 + i % 5, char32_t(0x300 + i / 5 % 40));
        extra.hyperlinkId = std::uint32_t(i / 200 % 7);
        extra.underlineColor = i < 1400 ? Color{} : Color::indexed(std::uint8_t(i / 1400));
        return extra;
    };
    ExtraTable table;
    std::vector<std::uint16_t> ids;
    for (std::size_t i = 0; i < ExtraTable::capacity; ++i) {
        ids.push_back(table.intern(extraNumbered(i)));
        ASSERT_EQ(ids.back(), i + 1) << "extra " << i;
    }
    EXPECT_TRUE(table.full());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        ASSERT_EQ(table.intern(extraNumbered(i)), ids[i]) << "extra " << i;
        ASSERT_EQ(*table.get(ids[i]), extraNumbered(i)) << "extra " << i;
    }
    EXPECT_EQ(table.size(), ExtraTable::capacity);
    EXPECT_EQ(table.intern(extraNumbered(ExtraTable::capacity)), 0) << "a new extra in a full table";
    EXPECT_EQ(table.intern(CellExtra{}), 0);

    // Compaction keeps the live ones, findable under their new ids.
    std::vector<bool> live(ExtraTable::capacity + 1, false);
    for (std::size_t id = 2; id <= ExtraTable::capacity; id += 1000)
        live[id] = true;
    const std::vector<std::uint16_t> remap = table.compact(live, {}).value().extras;
    EXPECT_EQ(table.size(), 66u);
    for (std::size_t id = 2; id <= ExtraTable::capacity; id += 1000) {
        ASSERT_NE(remap[id], 0) << "id " << id;
        EXPECT_EQ(table.intern(extraNumbered(id - 1)), remap[id]) << "id " << id;
    }
    EXPECT_EQ(table.size(), 66u);
}

TEST(TerminalScrollback, CombiningMarksKeepTheirCellsWhileTheTableIsCompacted) {
    // Characters with distinct combining marks fill the extra table; the next new mark compacts it
    // while it is being added, which renumbers the linked pen: the character after the mark must
    // still carry the link, not the pen's old id.
    Terminal terminal(sized(20, 3, 0));
    auto marked = [](int i) {
        std::string line = "e";
        for (int mark : {i % 100, i / 100 % 100, i / 10'000})
            utf8::append(line, char32_t(0x300 + mark));
        return line + "\r\n";
    };
    std::string input =
        "a\xcc\x80\r\n\r\n\r\n\r\n\x1b]8;;https://h/link\x1b\\"; // the first entry scrolls away
    int line = 0;
    for (; line < 55'000; ++line)
        input += marked(line);
    terminal.feed(input);
    for (;; ++line) {
        if (terminal.lock().emulator().extras().size() >= ExtraTable::capacity)
            break;
        terminal.feed(marked(line));
    }
    // U+20D0 was never used before; the characters printed with it keep their cells too.
    terminal.feed("\xc3\xa9"
                  "e\xe2\x83\x90x");
    auto access = terminal.lock();
    std::vector<Cell> cells;
    access.copyRow(access.cursor().row, cells);
    EXPECT_EQ(cells[0].codepoint, U'\u00e9');
    EXPECT_EQ(cells[1].codepoint, U'e');
    const CellExtra* mark = access.extra(cells[1].extra);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->combining, std::u32string(U"\u20D0"));
    ASSERT_NE(access.hyperlink(mark->hyperlinkId), nullptr);
    EXPECT_EQ(access.hyperlink(mark->hyperlinkId)->uri, "https://h/link");
    EXPECT_EQ(cells[2].codepoint, U'x');
    const CellExtra* linked = access.extra(cells[2].extra);
    ASSERT_NE(linked, nullptr);
    EXPECT_TRUE(linked->combining.empty());
    EXPECT_EQ(linked->hyperlinkId, mark->hyperlinkId);
}

} // namespace
} // namespace ravlen::vt
