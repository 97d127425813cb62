/*
 * Expands attribute runs and UTF-8 text into cells. decodeCells turns each run into a pen and
 * hands it to decodeRun, which moves the shared text pointer on, so the next run continues where
 * the last one stopped. The text has nothing for trailers, so they are recreated from the
 * character widths.
 */
#include "TerminalEngine/CellText.h"

#include "TerminalEngine/CharWidth.h"
#include "TerminalEngine/Row.h"

#include <cstring>

namespace ravlen::vt {

namespace {

// The text was written by appendUtf8 or copied from validated input, so it is well formed.
char32_t nextScalar(const std::uint8_t*& p) {
    const std::uint8_t lead = *p++;
    if (lead < 0x80)
        return lead;
    // Two-byte form: C3 A9 gives (3 << 6) | 0x29, which is 0xE9.
    if (lead < 0xE0)
        return char32_t(((lead & 0x1F) << 6) | (*p++ & 0x3F));
    if (lead < 0xF0) {
        char32_t cp = char32_t((lead & 0x0F) << 12);
        cp |= char32_t((*p++ & 0x3F) << 6);
        return cp | (*p++ & 0x3F);
    }
    char32_t cp = char32_t((lead & 0x07) << 18);
    cp |= char32_t((*p++ & 0x3F) << 12);
    cp |= char32_t((*p++ & 0x3F) << 6);
    return cp | (*p++ & 0x3F);
}

} // namespace

std::size_t decodeRun(const Cell& pen, std::size_t cells, const std::uint8_t*& text,
                      const std::uint8_t* textEnd, Cell* out, std::size_t column, std::size_t columns) {
    std::size_t remaining = cells;
    while (remaining > 0 && column < columns && text < textEnd) {
        Cell cell = pen;
        if (*text < 0x80) {
            cell.codepoint = *text++;
        } else {
            cell.codepoint = nextScalar(text);
        }
        --remaining;
        // A run's count includes trailers, so a wide character uses up two of its cells. Without
        // room for both, in the run or in the row, it is written as one cell without the wide
        // flag. The first comparison spares most text the width lookup.
        if (cell.codepoint >= 0x1100 && remaining > 0 && column + 1 < columns &&
            charWidth(cell.codepoint) == 2) {
            cell.flags |= CellFlag::wide;
            out[column++] = cell;
            // The trailer keeps the pen's colours, style and extra id, but no character.
            cell.flags = std::uint16_t((cell.flags & ~CellFlag::wide) | CellFlag::wideTrailer);
            cell.codepoint = 0;
            --remaining;
        }
        out[column++] = cell;
    }
    return column;
}

std::size_t decodeCells(const std::uint8_t* runs, std::size_t runCount, const std::uint8_t* text,
                        std::size_t textBytes, Cell* out, std::size_t columns) {
    const std::uint8_t* const textEnd = text + textBytes;
    std::size_t column = 0;
    for (std::size_t r = 0; r < runCount && column < columns; ++r) {
        AttributeRun run;
        // Copied out because the records may lie at any alignment.
        std::memcpy(&run, runs + r * sizeof(AttributeRun), sizeof(AttributeRun));
        const Cell pen{.foreground = Color::fromBits(run.foreground),
                       .background = Color::fromBits(run.background),
                       .flags = run.flags,
                       .extra = run.extra};
        column = decodeRun(pen, run.cells, text, textEnd, out, column, columns);
    }
    return column;
}

} // namespace ravlen::vt
