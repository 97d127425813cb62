// The extra table under output that asks for more distinct links, underline colours or combining
// marks than it holds while the scrollback still shows them: the work per new entry stays bounded,
// the table stays within its bounds, and no cell ever shows an attribute it was not written with.

#include "ScreenHelpers.h"
#include "TerminalEngine/Emulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace ravlen::vt {
namespace {

using namespace testing;

constexpr int hostileColumns = 200;
constexpr int hostileRows = 24;
constexpr int hostileScrollback = 2'000;
constexpr int hostileWordsPerLine = hostileColumns / 6; // five digits and a space
// 2,024 lines of 33 words hold more distinct entries than the table.
constexpr int hostileWords = 90'000;

std::string hostileWordText(int word) {
    char text[8];
    std::snprintf(text, sizeof text, "%05d", word);
    return text;
}

Color hostileUnderlineColour(int word) {
    return Color::rgb(std::uint8_t(word >> 16), std::uint8_t(word >> 8), std::uint8_t(word));
}

std::u32string hostileMarks(int word) {
    return {char32_t(0x300 + word % 112), char32_t(0x300 + word / 112 % 112),
            char32_t(0x300 + word / 12'544)};
}

std::string underlineColourSgr(int word) {
    return "\x1b[58:2::" + std::to_string(word >> 16 & 0xFF) + ":" + std::to_string(word >> 8 & 0xFF) + ":" +
           std::to_string(word & 0xFF) + "m";
}

struct HostileStream {
    const char* name;
    std::function<std::string(int word)> bytes;
    // What the word's cell at `position` carries when its attribute was kept, as describe() puts it.
    std::function<std::string(int word, std::size_t position)> expected;
};

std::string linkDescription(const std::string& uri) {
    return "link " + uri;
}

std::string colourDescription(Color colour) {
    return "underline " + std::to_string(colour.bits());
}

std::string marksDescription(const std::u32string& marks) {
    std::string out = "marks";
    for (const char32_t mark : marks)
        out += " " + std::to_string(std::uint32_t(mark));
    return out;
}

std::string hostileLinkUri(int word) {
    return "https://h/" + hostileWordText(word);
}

std::string linkedWord(int word, const std::string& uri) {
    return "\x1b]8;;" + uri + "\x1b\\" + hostileWordText(word) + "\x1b]8;;\x1b\\";
}

std::string colouredWord(int word) {
    return underlineColourSgr(word) + hostileWordText(word) + "\x1b[59m";
}

const HostileStream distinctLinks{
    "distinct links", [](int word) { return linkedWord(word, hostileLinkUri(word)); },
    [](int word, std::size_t) { return linkDescription(hostileLinkUri(word)); }};

const HostileStream distinctUnderlineColours{
    "distinct underline colours", colouredWord,
    [](int word, std::size_t) { return colourDescription(hostileUnderlineColour(word)); }};

const HostileStream linksAndColoursByTurns{
    "links and colours by turns",
    [](int word) { return word % 2 ? colouredWord(word) : linkedWord(word, hostileLinkUri(word)); },
    [](int word, std::size_t) {
        return word % 2 ? colourDescription(hostileUnderlineColour(word))
                        : linkDescription(hostileLinkUri(word));
    }};

const HostileStream distinctCombiningMarks{"distinct combining marks",
                                           [](int word) {
                                               std::string out = hostileWordText(word).substr(0, 1);
                                               for (const char32_t mark : hostileMarks(word))
                                                   out += utf8Of(mark);
                                               return out + hostileWordText(word).substr(1);
                                           },
                                           [](int word, std::size_t position) {
                                               return position == 0 ? marksDescription(hostileMarks(word))
                                                                    : std::string();
                                           }};

std::string describe(const TerminalAccess& access, const CellExtra* extra) {
    if (!extra)
        return {};
    std::vector<std::string> parts;
    if (!extra->combining.empty())
        parts.push_back(marksDescription(extra->combining));
    if (!extra->underlineColor.isDefault())
        parts.push_back(colourDescription(extra->underlineColor));
    if (extra->hyperlinkId != 0) {
        const Hyperlink* link = access.hyperlink(extra->hyperlinkId);
        parts.push_back(link ? linkDescription(link->uri) : "a link that is not in the table");
    }
    return joined(parts);
}

std::string describeCell(Terminal& terminal, int row, int column) {
    const Cell cell = cellAt(terminal, row, column);
    auto access = terminal.lock();
    return describe(access, access.extra(cell.extra));
}

// Feeds `words` words of the stream a line at a time; after each line, no more compactions than one
// per compactionInterval new entries, one per half a buffer of lines gone, and the first.
void feedHostileWords(Terminal& terminal, const HostileStream& stream, int words) {
    const int bufferLines = hostileScrollback + hostileRows;
    for (int first = 0; first < words; first += hostileWordsPerLine) {
        std::string line;
        for (int word = first; word < std::min(words, first + hostileWordsPerLine); ++word)
            line += stream.bytes(word) + " ";
        terminal.feed(line + "\r\n");
        const int lines = first / hostileWordsPerLine + 1;
        const std::uint64_t bound =
            1 + std::uint64_t(first + hostileWordsPerLine) / ExtraTable::compactionInterval +
            std::uint64_t(lines / (bufferLines / 2));
        auto access = terminal.lock();
        const ExtraTable& extras = access.emulator().extras();
        ASSERT_LE(access.emulator().extraSweeps(), bound) << stream.name << ", after word " << first;
        ASSERT_LE(extras.size(), ExtraTable::capacity) << stream.name;
        ASSERT_LE(extras.hyperlinkCount(), 2 * ExtraTable::capacity) << stream.name;
    }
}

// Whether the words of `shown` are words of `expected` in the same order: a cell may lack a
// combining mark the table had no room for, and carry the marks after it.
bool isPartOf(const std::string& shown, const std::string& expected) {
    std::size_t from = 0;
    std::size_t at = 0;
    while (from < shown.size()) {
        const std::size_t end = std::min(shown.find(' ', from), shown.size());
        const std::string word = " " + shown.substr(from, end - from) + " ";
        const std::size_t found = (" " + expected + " ").find(word, at);
        if (found == std::string::npos)
            return false;
        at = found + word.size() - 1;
        from = end + 1;
    }
    return !shown.empty();
}

// Every word the buffer shows carries what it was written with or, where the table had no room,
// nothing; returns how many carry it.
int checkHostileWords(Terminal& terminal, const HostileStream& stream) {
    auto access = terminal.lock();
    const Emulator& emulator = access.emulator();
    std::vector<Cell> cells;
    int kept = 0;
    auto checkRow = [&](const std::string& where) {
        std::size_t column = 0;
        while (column < cells.size()) {
            if (cells[column].codepoint < U'0' || cells[column].codepoint > U'9') {
                ++column;
                continue;
            }
            int word = 0;
            std::size_t start = column;
            for (;
                 column < cells.size() && cells[column].codepoint >= U'0' && cells[column].codepoint <= U'9';
                 ++column)
                word = word * 10 + int(cells[column].codepoint - U'0');
            bool carried = false;
            std::uint16_t checked = 0;
            for (std::size_t position = 0; start + position < column; ++position) {
                const std::uint16_t id = cells[start + position].extra;
                if (id == 0 || id == checked)
                    continue;
                checked = id;
                const std::string shown = describe(access, access.extra(id));
                const std::string expected = stream.expected(word, position);
                EXPECT_TRUE(isPartOf(shown, expected))
                    << stream.name << ", " << where << ", word " << word << ": " << shown;
                carried = true;
            }
            kept += carried ? 1 : 0;
        }
    };
    for (int line = 0; line < emulator.scrollback().size(); ++line) {
        emulator.scrollback().decode(line, cells, access.columns());
        checkRow("scrollback line " + std::to_string(line));
    }
    access.setDisplayOffset(0);
    for (int row = 0; row < access.rows(); ++row) {
        access.copyRow(row, cells);
        checkRow("screen row " + std::to_string(row));
    }
    return kept;
}

// More distinct entries than the table holds, while the scrollback still shows them.
void checkHostileStream(const HostileStream& stream) {
    Terminal terminal(sized(hostileColumns, hostileRows, hostileScrollback));
    feedHostileWords(terminal, stream, hostileWords);
    if (::testing::Test::HasFatalFailure())
        return;
    // Entries made before the table filled stay while their lines are in the scrollback.
    EXPECT_GE(checkHostileWords(terminal, stream), int(ExtraTable::capacity / 2)) << stream.name;

    // Once the lines are cleared away, a new link has room again.
    terminal.feed("\x1b[H\x1b[2J\x1b[3J" + linkedWord(7, "https://h/after"));
    EXPECT_EQ(describeCell(terminal, 0, 0), linkDescription("https://h/after")) << stream.name;
}

TEST(TerminalExtraTable, DistinctLinksCostBoundedPassesAndNeverShowAWrongTarget) {
    checkHostileStream(distinctLinks);
}

TEST(TerminalExtraTable, DistinctUnderlineColoursCostBoundedPasses) {
    checkHostileStream(distinctUnderlineColours);
}

TEST(TerminalExtraTable, LinksAndColoursByTurnsCostBoundedPasses) {
    checkHostileStream(linksAndColoursByTurns);
}

TEST(TerminalExtraTable, DistinctCombiningMarksCostBoundedPasses) {
    checkHostileStream(distinctCombiningMarks);
}

TEST(TerminalExtraTable, ARepeatedLinkOrColourIsOneEntry) {
    Terminal terminal(sized(hostileColumns, hostileRows, hostileScrollback));
    for (int word = 0; word < 20'000; ++word)
        terminal.feed(linkedWord(word, "https://h/same") + underlineColourSgr(5) + "x\x1b[59m ");
    auto access = terminal.lock();
    EXPECT_EQ(access.emulator().extraSweeps(), 0u);
    EXPECT_EQ(access.emulator().extras().size(), 2u);
    EXPECT_EQ(access.emulator().extras().hyperlinkCount(), 1u);
}

TEST(TerminalExtraTable, AFullTableDropsANewColourOrMarkButKeepsTheLinkItWasWrittenUnder) {
    // Every entry stays on screen, so making room frees nothing.
    Terminal terminal(sized(2048, 40, 0));
    std::string fill = "\x1b]8;;https://h/kept\x1b\\k\x1b]8;;\x1b\\\x1b[2;1H";
    for (int word = 0; word + 1 < int(ExtraTable::capacity); ++word)
        fill += underlineColourSgr(word) + "x";
    terminal.feed(fill + "\x1b[59m\x1b[1;2H");
    ASSERT_TRUE(terminal.lock().emulator().extras().full());
    terminal.feed("\x1b]8;;https://h/kept\x1b\\" + underlineColourSgr(int(ExtraTable::capacity)) + "y");
    EXPECT_EQ(describeCell(terminal, 0, 1), linkDescription("https://h/kept"));
    // The pen reports what it writes: no underline colour.
    terminal.feed("\x1bP$qm\x1b\\");
    EXPECT_EQ(replies(terminal).find("58"), std::string::npos);
    terminal.feed("\xcc\x81");
    EXPECT_EQ(describeCell(terminal, 0, 1), linkDescription("https://h/kept"));
    EXPECT_EQ(screenLines(terminal)[0], "ky");
}

TEST(TerminalExtraTable, ALinkThatArrivesWhenTheTableIsFullKeepsItsTargetAfterRenumbering) {
    // The first row stays while lines with links of their own scroll through the rows below it, so the
    // table fills again and again; the link written when it was full must never come to show another.
    Terminal terminal(sized(20, 3, 0));
    auto scrollLinks = [&](int from, int count) {
        std::string input = "\x1b[2;3r\x1b[3;1H";
        for (int line = from; line < from + count; ++line)
            input += "\r\n" + linkedWord(line, hostileLinkUri(line));
        terminal.feed(input);
    };
    scrollLinks(0, int(ExtraTable::capacity));
    terminal.feed("\x1b[r\x1b[1;1H" + linkedWord(1, "https://h/kept"));
    EXPECT_EQ(describeCell(terminal, 0, 0), linkDescription("https://h/kept"));
    scrollLinks(int(ExtraTable::capacity), int(ExtraTable::capacity) + 5'000);
    EXPECT_EQ(describeCell(terminal, 0, 0), linkDescription("https://h/kept"));
}

TEST(TerminalExtraTable, LinkTextBeyondItsBudgetIsRefusedWhileKnownLinksAreStillFound) {
    ExtraTable table;
    const std::string longTarget = "https://h/" + std::string(8000, 'u');
    std::uint32_t links = 0;
    while (table.internHyperlink(longTarget + std::to_string(links), "id=1") != 0) {
        ++links;
        ASSERT_LT(links, 10'000u);
    }
    EXPECT_EQ(table.hyperlinkCount(), links);
    EXPECT_LE(table.hyperlinkBytes(), ExtraTable::linkBytesCapacity);
    EXPECT_GT(table.hyperlinkBytes() + 8100, ExtraTable::linkBytesCapacity);
    EXPECT_EQ(table.internHyperlink(longTarget + "0", "id=1"), 1u);
    EXPECT_EQ(table.internHyperlink(longTarget + "0", "id=2"), 0u)
        << "the same target with other parameters is new";
    EXPECT_NE(table.internHyperlink("https://h/short", ""), 0u) << "what is left still takes a short one";
}

} // namespace
} // namespace ravlen::vt
