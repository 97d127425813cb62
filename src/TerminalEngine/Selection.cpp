/*
 * Keeps the selection as two raw points and a mode, and works out the cells it covers only when
 * asked. startSelection() and extendSelection() just record points; selectionRange() orders them
 * and widens them to characters, words or logical lines against the buffer as it is now.
 * selectedText() turns that range into text. End columns are exclusive.
 */
#include "TerminalEngine/Emulator.h"

#include <algorithm>

namespace ravlen::vt {

namespace {

// Characters not listed here belong to words, including '.', '/', ':' and '-', so a path or URL is
// picked up whole.
bool isWordCell(const Cell& cell) {
    const char32_t c = cell.codepoint;
    if (cell.flags & CellFlag::wideTrailer)
        return true; // part of the character before it
    if (c == 0 || c == ' ' || c == '\t')
        return false;
    switch (c) {
    case '(':
    case ')':
    case '[':
    case ']':
    case '{':
    case '}':
    case '<':
    case '>':
    case '\'':
    case '"':
    case '`':
    case ',':
    case ';':
    case '|':
    case '&':
    case 0x2502:
        return false;
    default:
        return true;
    }
}

} // namespace

// A plain click in character mode selects nothing until the head moves; word and line modes select
// at once.
void Emulator::startSelection(BufferPoint point, SelectionMode mode) {
    selection_ = SelectionState{point, point, mode, false, mode != SelectionMode::character};
}

void Emulator::extendSelection(BufferPoint point) {
    if (!selection_) {
        startSelection(point, SelectionMode::character);
        return;
    }
    selection_->all = false;
    selection_->head = point;
    // Never set back here: a drag that returns to its anchor still selects the cell there.
    if (point != selection_->anchor)
        selection_->selects = true;
}

// Stores a flag instead of points, so the range follows the buffer as lines are added and dropped.
void Emulator::selectAll() {
    selection_ = SelectionState{{}, {}, SelectionMode::line, true};
}

std::optional<BufferRange> Emulator::selectionRange() const {
    if (!selection_ || !selection_->selects)
        return std::nullopt;
    const std::int64_t first = firstLineNumber();
    const int count = bufferLineCount();
    if (selection_->all)
        return BufferRange{{first, 0}, {first + count - 1, columns_}};

    // The head may lie before the anchor when dragging upwards or to the left.
    BufferPoint start = std::min(selection_->anchor, selection_->head);
    BufferPoint end = std::max(selection_->anchor, selection_->head);
    auto startIndex = indexOfLine(start.line);
    auto endIndex = indexOfLine(end.line);
    if (!startIndex || !endIndex)
        return std::nullopt;
    start.column = std::clamp(start.column, 0, columns_ - 1);
    end.column = std::clamp(end.column, 0, columns_ - 1);

    std::vector<Cell> scratch;
    switch (selection_->mode) {
    case SelectionMode::character: {
        const Cell* cells = bufferLine(*startIndex, scratch);
        // Starting on the second half of a wide character takes in the whole character.
        if ((cells[start.column].flags & CellFlag::wideTrailer) && start.column > 0)
            --start.column;
        cells = bufferLine(*endIndex, scratch);
        end.column += cells[end.column].width() == 2 ? 2 : 1;
        break;
    }
    case SelectionMode::word: {
        // Walk outwards over word cells, across soft wraps.
        int index = *startIndex;
        int column = start.column;
        const Cell* cells = bufferLine(index, scratch);
        // Off a word the start stays put, so a double click on a space selects just that cell.
        // Otherwise, at 80 columns, a word wrapped from column 78 of row 5 and clicked at row 6,
        // column 2 walks to column 0, on to row 5, column 79, and stops at 78.
        if (isWordCell(cells[column])) {
            while (true) {
                if (column > 0 && isWordCell(cells[column - 1])) {
                    --column;
                } else if (column == 0 && index > 0 && bufferLineWrapped(index - 1)) {
                    // This call may reuse `scratch`, which `cells` can point into, so `cells` must
                    // be set again on either path.
                    const Cell* above = bufferLine(index - 1, scratch);
                    if (!isWordCell(above[columns_ - 1])) {
                        cells = bufferLine(index, scratch);
                        break;
                    }
                    --index;
                    column = columns_ - 1;
                    cells = above;
                } else {
                    break;
                }
            }
        }
        start = {first + index, column};
        index = *endIndex;
        column = end.column;
        cells = bufferLine(index, scratch);
        if (isWordCell(cells[column])) {
            while (true) {
                if (column + 1 < columns_ && isWordCell(cells[column + 1])) {
                    ++column;
                } else if (column + 1 == columns_ && bufferLineWrapped(index) && index + 1 < count) {
                    // `cells` may be stale after this call; it is replaced before the walk goes on
                    // and not read after the break.
                    const Cell* below = bufferLine(index + 1, scratch);
                    if (!isWordCell(below[0]))
                        break;
                    ++index;
                    column = 0;
                    cells = below;
                } else {
                    break;
                }
            }
        }
        end = {first + index, column + 1};
        break;
    }
    case SelectionMode::line:
        // Whole logical lines: a click on any row of a wrapped line takes all its rows.
        start = {first + logicalLineStart(*startIndex), 0};
        end = {first + logicalLineEnd(*endIndex), columns_};
        break;
    }
    return BufferRange{start, end};
}

std::optional<std::string> Emulator::selectedText() const {
    const auto range = selectionRange();
    if (!range)
        return std::nullopt;
    std::string text = textOfRange(*range);
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace ravlen::vt
