#pragma once
// The screen's cells: one row per line, each exactly `columns` cells.

#include "TerminalEngine/Cell.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace ravlen::vt {

// A cell flag used only inside the engine: this empty cell stands where a wide character did not
// fit at the end of a soft-wrapped row. Reflow and text extraction skip it.
namespace CellFlag {
constexpr std::uint16_t wrapPadding = 1u << 13;
}

// Cells that share their attributes: how plain rows and the scrollback's lines describe them.
struct AttributeRun {
    std::uint16_t cells;
    std::uint16_t flags;
    std::uint16_t extra;
    std::uint16_t reserved;
    std::uint32_t foreground;
    std::uint32_t background;

    static AttributeRun of(const Cell& pen, std::size_t cells) {
        return {std::uint16_t(cells), pen.flags, pen.extra, 0, pen.foreground.bits(), pen.background.bits()};
    }
};
static_assert(sizeof(AttributeRun) == 16);

// One screen line. Output that is only appended to a cleared row (the usual shape of streaming text)
// is kept as UTF-8 text and attribute runs alone; its cells are written from them only when
// something reads them or writes to the row otherwise. Read and write cells through cells(), which
// brings them up to date.
class Row {
public:
    static constexpr std::uint16_t allUsed = 0xFFFF;

    Row() = default;
    // A blank plain row.
    explicit Row(std::size_t columns);

    std::vector<Cell>& cells() {
        if (stale_) updateCells();
        return cells_;
    }
    // Reading may write the cells: like every access to the screen, it happens under the engine lock.
    const std::vector<Cell>& cells() const {
        if (stale_) updateCells();
        return cells_;
    }
    std::size_t columns() const { return cells_.size(); }

    // Cells at and beyond `used` are default blanks. An upper bound only (allUsed when unknown):
    // it lets clearing and scrollback encoding skip the empty right part of short lines.
    std::uint16_t used = allUsed;
    bool wrapped = false; // the line continues on the next row (soft wrap)
    bool dirty = true;

    // While plain(), the cells before `used` are what `text` and `runs` say.
    bool plain() const { return plain_; }
    // Writes that do not append end that; the cells are brought up to date first.
    void leavePlain() {
        if (stale_) updateCells();
        plain_ = false;
    }
    // `text` and `runs` were changed without writing the cells (call it before or after markUsed:
    // either bounds what the cells hold).
    void cellsFollowText() {
        if (!stale_) leftoverEnd_ = std::uint16_t(usedCells());
        stale_ = true;
    }
    // Empties the row in the default pen, plain, without touching its cells yet.
    void clearToPlain();

    // While plain: the characters of cells [0, used) as UTF-8 (0 for an empty cell, nothing for a
    // wide character's trailer; combining marks live in the cell's extra). Four bytes a cell, sized
    // whenever the row is cleared to plain; `textBytes` of it are used.
    std::vector<char> text;
    std::uint32_t textBytes = 0;
    // While plain: the attributes of cells [0, used), neighbours always differing; `plainPen` is
    // the last run's pen.
    std::vector<AttributeRun> runs;
    Cell plainPen;

    std::size_t usedCells() const { return std::min<std::size_t>(used, cells_.size()); }
    void markUsed(int end) {
        if (end > used) used = std::uint16_t(std::min(end, int(allUsed)));
    }

private:
    void updateCells() const;

    mutable std::vector<Cell> cells_;
    bool plain_ = false;
    // The cells lag behind the row: those before `used` are to be decoded from the text and runs,
    // and those from `used` up to leftoverEnd_ may still hold an earlier line. Past both, every cell
    // is blank. Cells are never written while stale.
    mutable bool stale_ = false;
    mutable std::uint16_t leftoverEnd_ = 0;
};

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
