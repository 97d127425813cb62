#pragma once
// The screen's cells: one row per line, each exactly `columns` cells.

#include "TerminalEngine/Cell.h"
#include "TerminalEngine/Row.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ravlen::vt {

// A cell flag used only inside the engine: this empty cell stands where a wide character did not
// fit at the end of a soft-wrapped row. Reflow and text extraction skip it.
namespace CellFlag {
constexpr std::uint16_t wrapPadding = 1u << 13;
}

class Grid {
public:
    Grid(int columns, int rows);

    int columns() const { return columns_; }
    int rows() const { return int(rows_.size()); }

    // Rows live in a ring: scrolling the whole screen moves its start instead of every row.
    Row& row(int index) { return rows_[physical(index)]; }
    const Row& row(int index) const { return rows_[physical(index)]; }
    Cell& cell(int row, int column) { return rows_[physical(row)].cells()[std::size_t(column)]; }

    // Fills columns [from, to) of a row with blanks carrying `blank`'s colours.
    void clearCells(int row, int from, int to, const Cell& blank);
    void clearRow(int row, const Cell& blank);
    // Shifts cells right from `column`, dropping what falls off the end (ICH).
    void insertCells(int row, int column, int count, const Cell& blank);
    // Removes cells at `column`, pulling the rest left and blanking the end (DCH).
    void deleteCells(int row, int column, int count, const Cell& blank);
    // Moves rows [top, bottom] up by `count`: the top rows leave, blank rows enter at the bottom.
    void scrollUp(int top, int bottom, int count, const Cell& blank);
    void scrollDown(int top, int bottom, int count, const Cell& blank);
    // Keeps a wide character whole: blanks its other half when a write lands on one half.
    void splitWideAt(int row, int column);

    void markAllDirty();
    // Replaces the rows wholesale (resize); every row must have `columns` cells.
    void assign(int columns, std::vector<Row> rows);
    // The rows in screen order (straightens the ring).
    std::vector<Row>& rawRows();

private:
    std::size_t physical(int index) const {
        const std::size_t at = std::size_t(index) + top_;
        return at >= rows_.size() ? at - rows_.size() : at;
    }
    int columns_;
    std::vector<Row> rows_;
    std::size_t top_ = 0; // physical index of screen row 0
};

} // namespace ravlen::vt
