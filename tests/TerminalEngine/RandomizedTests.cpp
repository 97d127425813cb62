// Generated mixed output checks the fast paths against the general ones: feeding in any chunks
// gives the same screen, and every row survives the trip into the scrollback.

#include "ScreenHelpers.h"
#include "TestRandom.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ravlen::vt {
namespace {

using namespace testing;

std::string mixedOutput(std::uint64_t seed, int pieces, bool screenSwitches) {
    Random random{seed};
    std::string out;
    for (int i = 0; i < pieces; ++i) {
        switch (random.below(16)) {
        case 0:
            out += "\x1b[3" + std::to_string(random.below(8)) + "m";
            break;
        case 1:
            out += "\x1b[48;2;" + std::to_string(random.below(256)) + ";1;2m";
            break;
        case 2:
            out += "\x1b[0m";
            break;
        case 3:
            out += "\xe4\xb8\xad";
            break; // wide
        case 4:
            out += "e\xcc\x81";
            break; // combining
        case 5:
            out += "\xf0\x9f\x98\x80";
            break; // emoji
        case 6:
            out += "\r\n";
            break;
        case 7:
            out += "\x1b[" + std::to_string(1 + random.below(6)) + ";" +
                   std::to_string(1 + random.below(14)) + "H";
            break;
        case 8:
            out += "\x1b[K";
            break;
        case 9:
            out += "\x1b[" + std::to_string(random.below(3)) + "@";
            break;
        case 10:
            out += "\x1b[2P";
            break;
        case 11:
            out += screenSwitches ? "\x1b[?1049h" : "\x1b[1X";
            break;
        case 12:
            out += screenSwitches ? "\x1b[?1049l" : "\t";
            break;
        case 13:
            out += "\x1b(0qx\x1b(B";
            break;
        case 14:
            out += "\xcc\x82";
            break; // a mark on whatever came before
        default:
            appendText(out, random);
            break;
        }
    }
    return out;
}

// ASCII text, colours, cursor moves and erases: many rows stay plain, the shape the scrollback
// stores from the rows' own text and runs.
std::string plainOutput(std::uint64_t seed, int pieces) {
    Random random{seed};
    std::string out;
    for (int i = 0; i < pieces; ++i) {
        switch (random.below(10)) {
        case 0:
            out += "\r\n";
            break;
        case 1:
            out += "\x1b[" + std::to_string(1 + random.below(6)) + ";" +
                   std::to_string(1 + random.below(14)) + "H";
            break;
        case 2:
            out += "\x1b[" + std::to_string(random.below(3)) + "K";
            break;
        case 3:
            out += "\x1b[2J";
            break;
        case 4:
            out += "\x1b[3" + std::to_string(random.below(8)) + "m";
            break;
        case 5:
            out += "\x1b[m";
            break;
        default:
            appendText(out, random);
            break;
        }
    }
    return out;
}

std::vector<std::vector<Cell>> screenCells(Terminal& terminal) {
    auto access = terminal.lock();
    std::vector<std::vector<Cell>> rows(std::size_t(access.rows()));
    for (int row = 0; row < access.rows(); ++row)
        access.copyRow(row, rows[std::size_t(row)]);
    return rows;
}

// Feeds `input` whole to one terminal and in random chunks of up to `maxChunk` bytes to another,
// reading the second one's screen between chunks when `readBetween` is set: both must agree.
void expectChunkedFeedMatches(const std::string& input, std::uint64_t seed, int maxChunk, bool readBetween) {
    Terminal whole(sized(14, 6, 50));
    whole.feed(input);
    Terminal pieces(sized(14, 6, 50));
    Random random{seed};
    for (std::size_t offset = 0; offset < input.size();) {
        const std::size_t length = std::min<std::size_t>(1 + random.below(maxChunk), input.size() - offset);
        pieces.feed(std::string_view(input).substr(offset, length));
        offset += length;
        if (readBetween && random.below(2) == 0)
            screenCells(pieces);
    }
    EXPECT_EQ(screenCells(whole), screenCells(pieces));
    EXPECT_EQ(whole.bufferText(), pieces.bufferText());
    EXPECT_EQ(cursorText(whole), cursorText(pieces));
}

TEST(TerminalRandomized, ChunkingNeverChangesTheResult) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        expectChunkedFeedMatches(mixedOutput(seed, 400, true), seed * 7919, 17, false);
    }
}

// Rows that were only appended to write their cells when they are read: reading the screen between
// any two chunks (as a view does every frame) gives the same result as reading it once at the end.
TEST(TerminalRandomized, ReadingBetweenChunksNeverChangesTheResult) {
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        const std::string input = seed % 2 == 0 ? mixedOutput(seed, 400, true) : plainOutput(seed, 400);
        expectChunkedFeedMatches(input, seed * 104729, 40, true);
    }
}

// The scrollback leaves out trailing default blanks; a space and an empty cell are the same there.
// A wide character's trailer is stored with its character, so it comes back with the character's
// extra (a mark added to the character changed only its own).
std::vector<Cell> normalized(std::vector<Cell> cells) {
    for (std::size_t i = 1; i < cells.size(); ++i) {
        if (cells[i].flags & CellFlag::wideTrailer)
            cells[i].extra = cells[i - 1].extra;
    }
    for (Cell& cell : cells) {
        if (cell.codepoint == ' ' && cell.flags == 0 && cell.extra == 0 && cell.foreground.isDefault() &&
            cell.background.isDefault()) {
            cell.codepoint = 0;
        }
    }
    return cells;
}

// Marks on wide and narrow characters in changing colours, appended to fresh rows.
const char* const markedRows = "\x1b[31m\xe4\xb8\xad\xcc\x81x\x1b[32m\xf0\x9f\x98\x80\xcc\x82\xcc\x83y\r\n"
                               "ab\xcc\x81\xe4\xb8\xad\x1b[m\xe4\xb8\xad\xcc\x81\r\n"
                               "\xcc\x81"
                               "a\xcc\x81\xcc\x81\xe4\xb8\xad\xe4\xb8\xad\xcc\x82z\r\n"
                               "\x1b[44m\xe4\xb8\xad\xcc\x81\x1b[m \xcc\x82";

TEST(TerminalRandomized, RowsSurviveTheScrollback) {
    for (std::uint64_t seed = 0; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        Terminal terminal(sized(14, 6, 50));
        terminal.feed(seed == 0       ? markedRows
                      : seed % 2 == 0 ? mixedOutput(seed, 300, false)
                                      : plainOutput(seed, 300));
        const auto before = screenCells(terminal);
        terminal.feed("\x1b[6;1H\n\n\n\n\n\n"); // push every row into the scrollback
        auto access = terminal.lock();
        access.setDisplayOffset(6);
        std::vector<Cell> after;
        for (int row = 0; row < 6; ++row) {
            SCOPED_TRACE(row);
            access.copyRow(row, after);
            EXPECT_EQ(normalized(after), normalized(before[std::size_t(row)]));
        }
    }
}

} // namespace
} // namespace ravlen::vt
