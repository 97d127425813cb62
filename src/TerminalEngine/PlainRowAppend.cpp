// Text appended to a plain row: the common shape of streaming output. The row's UTF-8 text and
// attribute runs grow; its cells are written from them only when something reads them.

#include "TerminalEngine/CharWidth.h"
#include "TerminalEngine/Emulator.h"
#include "TerminalEngine/Utf8Bytes.h"

#include <cstring>

namespace ravlen::vt {

namespace {

// What a stretch of characters appended to a plain row came to.
struct Appended {
    std::size_t count = 0;
    std::size_t column = 0;
    std::uint8_t* out = nullptr;
    int lastWidth = 0;
};

// Takes characters with a width while they fit before `columns`, writing their UTF-8 at `out`; stops
// at a combining mark or the margin. The text written never aliases what is read, which keeps the
// loop in registers.
Appended appendWhileFitting(const char32_t* __restrict text, std::size_t count, std::size_t column,
                            std::size_t columns, std::uint8_t* __restrict out, const std::int8_t* widths) {
    Appended result;
    std::size_t i = 0;
    for (; i < count; ++i) {
        const char32_t codepoint = text[i];
        const int width = charWidth(codepoint, widths);
        if (width == 0 || column + std::size_t(width) > columns)
            break;
        out = appendUtf8(out, codepoint);
        column += std::size_t(width);
        result.lastWidth = width;
    }
    result.count = i;
    result.column = column;
    result.out = out;
    return result;
}

// UTF-8 read four bytes at a time: the length a lead byte announces (0: not a lead byte), the bits
// it keeps, and the smallest scalar each length may carry (smaller ones are overlong; below U+00A0
// they are C1 controls).
constexpr std::uint8_t utf8Length[32] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                         0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 2, 2, 3, 3, 4, 0};
constexpr std::uint32_t leadBits[5] = {0, 0x7F, 0x1F, 0x0F, 0x07};
constexpr std::uint32_t continuationMask[5] = {0, 0, 0xC000, 0xC0C000, 0xC0C0C000};
constexpr std::uint32_t continuationBits[5] = {0, 0, 0x8000, 0x808000, 0x80808000};
constexpr char32_t smallestScalar[5] = {0, 0, 0xA0, 0x800, 0x10000};

// How many of the eight bytes (first byte lowest) are printable ASCII before the first that is not.
inline std::size_t printableAsciiPrefix(std::uint64_t bytes) {
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    // A byte stops the run when it is below 0x20, 0x7F or above: the high bit of its lane says so.
    // Borrows and carries only run upwards, past the first stopping byte, where they do not matter.
    const std::uint64_t stops = ((bytes - ones * 0x20) | (bytes + ones) | bytes) & highs;
    return stops == 0 ? 8 : std::size_t(__builtin_ctzll(stops)) / 8;
}

} // namespace

// Appending to a plain row in progress. Cells from `runStart` to `column` are in `pen` but not yet
// in the row's runs, and the text written since the last settle() ends at `out`.
struct Emulator::PlainAppend {
    Row& row;
    Cell pen;
    std::uint8_t* out;
    std::size_t column;
    std::size_t runStart;
    char32_t lastBase;
    int lastWidth = 0; // of the row's last character; 0 until known

    // The row's text, runs and extent brought up to date.
    void settle() {
        row.settleAppend(out, pen, column - runStart, column);
        runStart = column;
    }
};

std::optional<Emulator::PlainAppend> Emulator::startPlainAppend() {
    if (modes_.insertMode || charsetActive_ || singleShift_ >= 0 || pendingWrap_)
        return std::nullopt;
    Row& row = grid_->row(cursorRow_);
    const std::size_t column = std::size_t(cursorColumn_);
    if (!row.plain() || column != row.used())
        return std::nullopt;
    return PlainAppend{row, penCell(), row.appendTarget(), column, column, lastPrinted_};
}

// A combining mark joins the character before it through the extra of that character's run.
// False when the row is no longer plain: making room for the extra renumbered the ids, writing the
// cells on the way (the pen is stale then too).
bool Emulator::attachMark(PlainAppend& append, char32_t mark) {
    if (append.column == 0)
        return true; // nothing to attach to
    const std::size_t pending = append.column - append.runStart;
    if (append.lastWidth != 0 && pending >= std::size_t(append.lastWidth)) {
        // The character was just appended in the pen: when the marked extra is known already, its
        // cells get their run straight away (nothing is interned, so nothing can be renumbered).
        if (const std::optional<std::uint16_t> extra = knownExtraWithMark(append.pen.extra, mark)) {
            append.row.addRunCells(append.pen, pending - std::size_t(append.lastWidth));
            Cell marked = append.pen;
            marked.extra = *extra;
            append.row.addRunCells(marked, std::size_t(append.lastWidth));
            append.runStart = append.column;
            return true;
        }
    }
    append.settle();
    Row& row = append.row;
    const std::uint16_t lastExtra = row.lastRun().extra;
    const std::uint64_t compactions = extraCompactions_;
    const std::optional<std::uint16_t> extra = extraWithMark(lastExtra, mark);
    if (extraCompactions_ == compactions && (!extra || *extra == lastExtra))
        return true;
    if (append.lastWidth == 0)
        append.lastWidth = row.lastCharacterWidth();
    if (extraCompactions_ != compactions) {
        if (extra)
            row.cells()[append.column - std::size_t(append.lastWidth)].extra = *extra;
        return false;
    }
    // The joined character's cells leave the pen's run for one of their own.
    row.setLastCellsExtra(*extra, std::size_t(append.lastWidth));
    return true;
}

void Emulator::finishPlainAppend(PlainAppend& append, bool plain) {
    if (plain)
        append.settle();
    lastPrinted_ = append.lastBase;
    rowChanged(append.row, cursorRow_);
    if (append.column >= std::size_t(columns_)) {
        cursorColumn_ = columns_ - 1;
        pendingWrap_ = modes_.autoWrap;
    } else {
        cursorColumn_ = int(append.column);
    }
}

std::size_t Emulator::appendToPlainRow(const char32_t* text, std::size_t count) {
    std::optional<PlainAppend> append = startPlainAppend();
    if (!append)
        return 0;
    const std::size_t columns = std::size_t(columns_);
    const std::int8_t* widths = widthTable();
    bool plain = true;
    std::size_t i = 0;
    while (i < count) {
        const Appended taken =
            appendWhileFitting(text + i, count - i, append->column, columns, append->out, widths);
        if (taken.count > 0) {
            i += taken.count;
            append->column = taken.column;
            append->out = taken.out;
            append->lastBase = text[i - 1];
            append->lastWidth = taken.lastWidth;
            if (i == count)
                break;
        }
        const char32_t mark = text[i];
        if (charWidth(mark, widths) != 0 || append->column >= columns)
            break; // the margin: the general path wraps
        ++i;
        if (!attachMark(*append, mark)) {
            plain = false;
            break;
        }
    }
    if (i == 0)
        return 0;
    finishPlainAppend(*append, plain);
    return i;
}

const std::uint8_t* Emulator::appendUtf8ToPlainRow(const std::uint8_t* p, const std::uint8_t* end) {
    std::optional<PlainAppend> append = startPlainAppend();
    if (!append)
        return p;
    const std::uint8_t* const start = p;
    const std::size_t columns = std::size_t(columns_);
    const std::int8_t* widths = widthTable();
    std::size_t column = append->column;
    std::uint8_t* out = append->out;
    char32_t lastBase = append->lastBase;
    int lastWidth = append->lastWidth;
    bool plain = true;
    // Four bytes at a time, so the last three bytes of the input are left to the general path.
    while (end - p >= 4) {
        const std::uint8_t lead = *p;
        if (unsigned(lead - 0x20) < 0x5F) {
            // Printable ASCII: words between the other characters, taken eight bytes at a time
            // where they fit (the text has room: four bytes a cell).
            if (column >= columns)
                break;
            std::size_t run = 1;
            if (end - p >= 8 && columns - column >= 8) {
                std::uint64_t bytes;
                std::memcpy(&bytes, p, 8);
                std::memcpy(out, &bytes, 8);
                run = printableAsciiPrefix(bytes);
            } else {
                *out = lead;
            }
            out += run;
            p += run;
            column += run;
            lastBase = p[-1];
            lastWidth = 1;
            continue;
        }
        std::uint32_t word;
        std::memcpy(&word, p, 4);
        const unsigned length = utf8Length[lead >> 3];
        // The scalar as if all four bytes belonged to it, then shifted down to its real length.
        const std::uint32_t full = (word & leadBits[length]) << 18 | (word >> 8 & 0x3F) << 12 |
                                   (word >> 16 & 0x3F) << 6 | (word >> 24 & 0x3F);
        const char32_t scalar = full >> (6 * (4 - length));
        // Controls, broken or overlong forms, C1 controls, surrogates and scalars out of range are
        // the general path's.
        const bool unusual = (length < 2) | ((word & continuationMask[length]) != continuationBits[length]) |
                             (scalar < smallestScalar[length]) | ((scalar - 0xD800) < 0x800) |
                             (scalar > 0x10FFFF);
        if (unusual)
            break;
        const int width = charWidth(scalar, widths);
        if (width == 0) {
            if (column >= columns)
                break;
            append->column = column;
            append->out = out;
            append->lastBase = lastBase;
            append->lastWidth = lastWidth;
            p += length;
            if (!attachMark(*append, scalar)) {
                plain = false;
                break;
            }
            lastWidth = append->lastWidth;
            continue;
        }
        if (column + std::size_t(width) > columns)
            break;
        std::memcpy(out, &word, 4); // the row's text has room for four bytes a cell
        out += length;
        p += length;
        column += std::size_t(width);
        lastBase = scalar;
        lastWidth = width;
    }
    if (p == start)
        return p;
    if (plain) {
        append->column = column;
        append->out = out;
        append->lastBase = lastBase;
        append->lastWidth = lastWidth;
    }
    finishPlainAppend(*append, plain);
    return p;
}

} // namespace ravlen::vt
