/*
 * Edits screen rows in place: erasing, shifting cells within a row and scrolling regions. Rows are
 * reached through a ring start, top_, so scrolling the whole screen only moves that start, while
 * scrolling a region swaps rows. Cell edits first split any wide character that straddles an edge
 * of the edit, then take the row out of its plain state, write the cells, and keep the row's used
 * bound and dirty mark in step with what was written.
 */
#include "TerminalEngine/Grid.h"

#include <algorithm>
#include <cstring>

namespace ravlen::vt {

Grid::Grid(int columns, int rows) : columns_(columns) {
    rows_.reserve(std::size_t(rows));
    for (int r = 0; r < rows; ++r)
        rows_.emplace_back(std::size_t(columns));
}

// Both bounds are clamped to the row, so an empty or reversed range does nothing. The row's
// wrapped mark is left as it is, unlike in clearRow.
void Grid::clearCells(int rowIndex, int from, int to, const Cell& blank) {
    from = std::clamp(from, 0, columns_);
    to = std::clamp(to, 0, columns_);
    Row& target = row(rowIndex);
    const bool defaultBlank = blank == Cell{};
    // Cells from `used` on are default blanks already (erasing to the end of a short line is common).
    if (defaultBlank)
        to = std::min(to, int(target.usedCells()));
    if (from >= to)
        return;
    target.leavePlain();
    std::vector<Cell>& cells = target.cells();
    // A wide character may straddle either edge of the range. With from = 5 on a trailer, its lead
    // in column 4 would be left without its other half, so the pair is blanked first.
    if (cells[std::size_t(from)].flags & CellFlag::widthMask)
        splitWideAt(rowIndex, from);
    if (cells[std::size_t(to - 1)].flags & CellFlag::widthMask)
        splitWideAt(rowIndex, to - 1);
    if (defaultBlank) {
        // Zeroing bytes gives the same cells as filling with Cell{}, because a default cell is all
        // zero bits.
        std::memset(static_cast<void*>(cells.data() + from), 0, std::size_t(to - from) * sizeof(Cell));
        // Erased to the end of what was written: the row's written part now ends here.
        if (std::size_t(to) >= target.usedCells())
            target.setUsed(std::uint16_t(from));
    } else {
        // A blank that differs from the default has to be stored in the cells, and the used bound
        // must reach past it, or a later default erase would stop short of it.
        std::fill(cells.begin() + from, cells.begin() + to, blank);
        target.markUsed(to);
    }
    target.dirty = true;
}

void Grid::clearRow(int rowIndex, const Cell& blank) {
    Row& target = row(rowIndex);
    if (blank == Cell{}) {
        // The cells are blanked when they are next read or written, if ever: rows that scroll off
        // after plain output never are.
        target.clearToPlain();
    } else {
        target.leavePlain();
        std::vector<Cell>& cells = target.cells();
        std::fill(cells.begin(), cells.end(), blank);
        target.setUsed(Row::allUsed);
    }
    target.wrapped = false;
    target.dirty = true;
}

// Blanks both halves of the pair, whichever one the column names, and keeps their colours. A
// column outside the row or a narrow cell changes nothing, so callers need not check first.
void Grid::splitWideAt(int rowIndex, int column) {
    if (column < 0 || column >= columns_)
        return;
    Row& target = row(rowIndex);
    auto& cells = target.cells();
    Cell& here = cells[std::size_t(column)];
    if (here.flags & CellFlag::widthMask)
        target.leavePlain();
    if (here.flags & CellFlag::wideTrailer) {
        if (column > 0) {
            Cell& lead = cells[std::size_t(column - 1)];
            lead.codepoint = 0;
            lead.extra = 0;
            lead.flags &= std::uint16_t(~CellFlag::widthMask);
        }
        here.codepoint = 0;
        here.flags &= std::uint16_t(~CellFlag::wideTrailer);
    } else if (here.flags & CellFlag::wide) {
        if (column + 1 < columns_) {
            Cell& trailer = cells[std::size_t(column + 1)];
            trailer.codepoint = 0;
            trailer.flags &= std::uint16_t(~CellFlag::widthMask);
        }
        here.codepoint = 0;
        here.extra = 0;
        here.flags &= std::uint16_t(~CellFlag::wide);
    }
}

// With 80 columns, inserting 3 at column 10 moves columns 10 to 76 into 13 to 79, drops 77 to 79
// and blanks 10 to 12. The copy runs backward because source and destination overlap.
void Grid::insertCells(int rowIndex, int column, int count, const Cell& blank) {
    if (column < 0 || column >= columns_ || count <= 0)
        return;
    count = std::min(count, columns_ - column);
    splitWideAt(rowIndex, column);
    // The character that would be cut in half at the right edge goes too.
    splitWideAt(rowIndex, columns_ - count);
    Row& target = row(rowIndex);
    target.leavePlain();
    auto& cells = target.cells();
    std::move_backward(cells.begin() + column, cells.end() - count, cells.end());
    std::fill(cells.begin() + column, cells.begin() + column + count, blank);
    target.setUsed(Row::allUsed);
    target.dirty = true;
}

void Grid::deleteCells(int rowIndex, int column, int count, const Cell& blank) {
    if (column < 0 || column >= columns_ || count <= 0)
        return;
    count = std::min(count, columns_ - column);
    splitWideAt(rowIndex, column);
    // When the deletion reaches the right edge there is no cell after it to split.
    if (column + count < columns_)
        splitWideAt(rowIndex, column + count);
    Row& target = row(rowIndex);
    target.leavePlain();
    auto& cells = target.cells();
    std::move(cells.begin() + column + count, cells.end(), cells.begin() + column);
    std::fill(cells.end() - count, cells.end(), blank);
    // Cells only moved left, so with a default blank nothing was written further right than before
    // and the used bound can stay.
    if (!(blank == Cell{}))
        target.setUsed(Row::allUsed);
    target.dirty = true;
}

void Grid::scrollUp(int top, int bottom, int count, const Cell& blank) {
    if (top < 0 || bottom >= rows() || top > bottom || count <= 0)
        return;
    count = std::min(count, bottom - top + 1);
    // With count equal to the row count, physical wraps back to the same start and every row is
    // simply cleared.
    if (top == 0 && bottom == rows() - 1) {
        // The whole screen: the caller repaints everything anyway, rows need no marks.
        top_ = physical(count);
        for (int index = bottom - count + 1; index <= bottom; ++index)
            clearRow(index, blank);
        return;
    }
    // Swapping reuses the row storage. For rows 2 to 6 and count 2 it swaps 2 with 4, 3 with 5 and
    // 4 with 6; the rows that left end up in 5 and 6, where they are cleared.
    for (int index = top; index + count <= bottom; ++index)
        std::swap(row(index), row(index + count));
    for (int index = bottom - count + 1; index <= bottom; ++index)
        clearRow(index, blank);
    for (int index = top; index <= bottom; ++index)
        row(index).dirty = true;
}

void Grid::scrollDown(int top, int bottom, int count, const Cell& blank) {
    if (top < 0 || bottom >= rows() || top > bottom || count <= 0)
        return;
    count = std::min(count, bottom - top + 1);
    // Goes from the bottom up, so each row is moved before its place is taken by another.
    for (int index = bottom; index - count >= top; --index)
        std::swap(row(index), row(index - count));
    for (int index = top; index < top + count; ++index)
        clearRow(index, blank);
    for (int index = top; index <= bottom; ++index)
        row(index).dirty = true;
}

std::vector<Row>& Grid::rawRows() {
    // Row indexes stay the same for callers of row(), but the Row objects move, so references
    // taken earlier now see other rows.
    std::rotate(rows_.begin(), rows_.begin() + std::ptrdiff_t(top_), rows_.end());
    top_ = 0;
    return rows_;
}

void Grid::markAllDirty() {
    for (Row& target : rows_)
        target.dirty = true;
}

void Grid::assign(int columns, std::vector<Row> rows) {
    columns_ = columns;
    rows_ = std::move(rows);
    top_ = 0;
    markAllDirty();
}

} // namespace ravlen::vt
