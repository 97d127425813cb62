/*
 * Reads text back out of the cell buffer, where history lines come first and the screen's rows
 * follow under one running index. Rows joined by soft wrapping form a logical line:
 * logicalLineStart and logicalLineEnd find its extent, logicalText builds its text and, if asked,
 * a map from byte offsets to cells, which pointAtOffset searches. bufferText goes through the
 * buffer by logical lines, while textOfRange copies a range row by row with its own trimming.
 */
#include "TerminalEngine/Emulator.h"

#include "Support/Utf8.h"

#include <algorithm>

namespace ravlen::vt {

namespace {

bool isBlankText(const Cell& cell) {
    return cell.codepoint == 0 || cell.codepoint == ' ';
}

} // namespace

// Offsets count UTF-8 bytes, so one can fall inside a character: a start is rounded down to that
// character's cell, an end up to the next entry. For "éx" the entries are 0, 2 and 3; offset 1
// gives the first cell as a start and the second as an end. Offsets past the text give the last
// entry.
BufferPoint Emulator::LogicalText::pointAtOffset(std::size_t offset, bool end) const {
    if (cellStarts.empty())
        return {};
    auto it = std::lower_bound(cellStarts.begin(), cellStarts.end(), std::uint32_t(offset),
                               [](const auto& entry, std::uint32_t value) { return entry.first < value; });
    if (end) {
        return it == cellStarts.end() ? cellStarts.back().second : it->second;
    }
    if (it == cellStarts.end() || it->first > offset) {
        if (it != cellStarts.begin())
            --it;
    }
    return it->second;
}

// A row's wrapped flag says that it continues in the next row, so the walk back tests the row
// before.
int Emulator::logicalLineStart(int index) const {
    while (index > 0 && bufferLineWrapped(index - 1))
        --index;
    return index;
}

int Emulator::logicalLineEnd(int index) const {
    const int count = bufferLineCount();
    while (index + 1 < count && bufferLineWrapped(index))
        ++index;
    return index;
}

// The text of buffer lines [first, last] (one logical line): wide trailers and wrap padding skipped,
// empty cells as spaces, trailing blanks trimmed. With `withMap`, the start of every cell's text.
void Emulator::logicalText(int first, int last, LogicalText& out, bool withMap) const {
    out.text.clear();
    out.cellStarts.clear();
    std::vector<Cell> scratch;
    const std::int64_t base = firstLineNumber();
    // Stays at column 0 of the first row if the line has no text, so the map has an entry even
    // then.
    BufferPoint after{base + first, 0};
    for (int index = first; index <= last; ++index) {
        const Cell* cells = bufferLine(index, scratch);
        int length = columns_;
        // Only the last row loses its blanks; in earlier rows trailing spaces lie inside the
        // logical line and must stay.
        if (index == last) {
            while (length > 0 && isBlankText(cells[length - 1]))
                --length;
        } else {
            while (length > 0 && (cells[length - 1].flags & CellFlag::wrapPadding))
                --length;
        }
        for (int column = 0; column < length; ++column) {
            const Cell& cell = cells[column];
            if (cell.flags & CellFlag::wideTrailer)
                continue;
            if (withMap)
                out.cellStarts.emplace_back(std::uint32_t(out.text.size()),
                                            BufferPoint{base + index, column});
            utf8::append(out.text, cell.codepoint == 0 ? U' ' : cell.codepoint);
            if (cell.extra != 0) {
                if (const CellExtra* extra = extras_.get(cell.extra)) {
                    for (char32_t mark : extra->combining)
                        utf8::append(out.text, mark);
                }
            }
            after = {base + index, column + cell.width()};
        }
    }
    // The closing entry lets an end offset equal to the text's length resolve to the cell after
    // the last character: a wide character alone in column 0 ends at column 2.
    if (withMap)
        out.cellStarts.emplace_back(std::uint32_t(out.text.size()), after);
}

std::string Emulator::bufferText() const {
    std::string text;
    const int count = bufferLineCount();
    const int cursorIndex = historySize() + cursorRow_;
    std::size_t keep = 0; // the text up to the last line worth keeping
    LogicalText line;
    bool firstLine = true;
    for (int first = 0; first < count;) {
        const int last = logicalLineEnd(first);
        logicalText(first, last, line, false);
        if (!firstLine)
            text += '\n';
        firstLine = false;
        text += line.text;
        // Blank lines between text survive because a later line moves the mark past them. Those
        // after the last text are cut, except down to the cursor's line: "a", "", "b", "" gives
        // "a\n\nb" with the cursor on "b", and one more newline with it on the last line.
        if (!line.text.empty() || (cursorIndex >= first && cursorIndex <= last))
            keep = text.size();
        first = last + 1;
    }
    text.resize(keep);
    return text;
}

std::string Emulator::textOfRange(const BufferRange& range) const {
    std::string text;
    const auto startIndex = indexOfLine(range.start.line);
    const auto endIndex = indexOfLine(range.end.line);
    // A range with an end outside the buffer gives no text at all rather than a part.
    if (!startIndex || !endIndex || range.end <= range.start)
        return text;
    std::vector<Cell> scratch;
    for (int index = *startIndex; index <= *endIndex; ++index) {
        const Cell* cells = bufferLine(index, scratch);
        const int from = index == *startIndex ? range.start.column : 0;
        // The end column is exclusive: a range ending at column 0 takes no cells from its last
        // row, but keeps the newline of an unwrapped row before it.
        int to = index == *endIndex ? std::min(range.end.column, columns_) : columns_;
        const bool wrapped = bufferLineWrapped(index);
        // Trailing blanks of a line are not text; a soft-wrapped row keeps its inner spaces.
        if (!wrapped || index == *endIndex) {
            while (to > from && isBlankText(cells[to - 1]))
                --to;
        }
        if (wrapped) {
            while (to > from && (cells[to - 1].flags & CellFlag::wrapPadding))
                --to;
        }
        for (int column = std::max(from, 0); column < to; ++column) {
            const Cell& cell = cells[column];
            // A range starting on a trailer leaves the wide character out, since its text belongs
            // to the cell before.
            if (cell.flags & CellFlag::wideTrailer)
                continue;
            utf8::append(text, cell.codepoint == 0 ? U' ' : cell.codepoint);
            if (const CellExtra* extra = extras_.get(cell.extra)) {
                for (char32_t mark : extra->combining)
                    utf8::append(text, mark);
            }
        }
        if (index != *endIndex && !wrapped)
            text += '\n';
    }
    return text;
}

} // namespace ravlen::vt
