#pragma once
// One screen line: its cells, and for a line that was only appended to, the compact form the cells
// are written from when someone looks. The operations on the compact form are in Row.cpp, but for the
// few on the hot path of plain output, which are inline at the end of this file.

#include "TerminalEngine/Cell.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace ravlen::vt {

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

// Pens compare as their sixteen bytes (a cell has no padding), two words at a time.
inline bool samePen(const Cell& a, const Cell& b) {
    static_assert(sizeof(Cell) == 16);
    std::uint64_t left[2], right[2];
    std::memcpy(left, &a, sizeof(Cell));
    std::memcpy(right, &b, sizeof(Cell));
    return ((left[0] ^ right[0]) | (left[1] ^ right[1])) == 0;
}

// Output that is only appended to a cleared row (the usual shape of streaming text) is kept as UTF-8
// text and attribute runs alone: the row is plain(). While it is, the cells before used() are what
// the text and runs say, and only this class writes either; the cells are written from them when
// something reads them or writes to the row otherwise. Read and write cells through cells(), which
// brings them up to date; a write that is not an append calls leavePlain() first.
class Row {
public:
    static constexpr std::uint16_t allUsed = 0xFFFF;

    Row() = default;
    // A blank plain row.
    explicit Row(std::size_t columns);

    std::vector<Cell>& cells() {
        if (stale_)
            updateCells();
        return cells_;
    }
    // Reading may write the cells: like every access to the screen, it happens under the engine lock.
    const std::vector<Cell>& cells() const {
        if (stale_)
            updateCells();
        return cells_;
    }
    std::size_t columns() const { return cells_.size(); }

    bool wrapped = false; // the line continues on the next row (soft wrap)
    bool dirty = true;

    // Cells at and beyond used() are default blanks. An upper bound only (allUsed when unknown): it
    // lets clearing and scrollback encoding skip the empty right part of short lines.
    std::uint16_t used() const { return used_; }
    std::size_t usedCells() const { return std::min<std::size_t>(used_, cells_.size()); }
    void markUsed(int end) {
        if (end > used_)
            used_ = std::uint16_t(std::min(end, int(allUsed)));
    }
    // For a row that is not plain: its cells were written up to `end` and no further.
    void setUsed(std::uint16_t end) { used_ = end; }

    bool plain() const { return plain_; }
    // The cells are brought up to date, and the row stops being plain.
    void leavePlain() {
        if (stale_)
            updateCells();
        plain_ = false;
    }
    // Empties the row in the default pen, plain, without touching its cells yet.
    void clearToPlain();
    // Cuts or extends the row to `columns` cells without leaving half a wide character (a resize).
    void fitTo(std::size_t columns);

    // ---- appending to a plain row ----
    // Appended text is written at appendTarget(), at most four bytes a cell: there is always room for
    // that up to the margin. settleAppend() then records it.
    std::uint8_t* appendTarget() { return reinterpret_cast<std::uint8_t*>(text_.data()) + textBytes_; }
    // The text up to `end` was appended, and `cells` more cells in `pen`; the row now ends at `column`.
    [[gnu::always_inline]] void settleAppend(const std::uint8_t* end, const Cell& pen, std::size_t cells,
                                             std::size_t column);
    // Adds `cells` cells in `pen` to the end of the runs (the text follows in settleAppend()).
    [[gnu::always_inline]] void addRunCells(const Cell& pen, std::size_t cells) {
        if (cells == 0)
            return;
        if (samePen(plainPen_, pen) && !runs_.empty()) {
            runs_.back().cells = std::uint16_t(runs_.back().cells + cells);
        } else {
            runs_.push_back(AttributeRun::of(pen, cells));
            plainPen_ = pen;
        }
    }
    // The attributes of the last cell's run.
    const AttributeRun& lastRun() const { return runs_.back(); }
    // The last `cells` cells now have the last run's attributes with `extra` (a combining mark joined
    // their character).
    void setLastCellsExtra(std::uint16_t extra, std::size_t cells);
    // The width of the last character in the text.
    int lastCharacterWidth() const;

    // The three below are on the hot path of plain output, so they are inline like the two above.
    // Appends short ASCII in `pen` at used(), which is the cursor's column, short of the margin (text
    // between colour changes).
    [[gnu::always_inline]] void appendAscii(const char* text, std::size_t count, const Cell& pen);
    // Writes ASCII in `pen` at `column` keeping the row plain, when it can: starting an empty row,
    // continuing it, or overwriting a row of ASCII in this pen alone. False, changing nothing, when
    // the cells must be written instead.
    bool writePlainAscii(const char* text, std::size_t column, std::size_t count, const Cell& pen);

    // A plain row in the scrollback's form: runs, then text, one byte a cell for blanks.
    struct CompactText {
        std::span<const AttributeRun> runs; // all but the last
        AttributeRun last;                  // last.cells == 0: none
        std::string_view text;
        std::size_t cells = 0;
    };
    // With `trimBlanks`, trailing default blanks are left out. None when the row is not plain or
    // nothing was written to it.
    [[gnu::always_inline]] std::optional<CompactText> compactText(bool trimBlanks) const;

private:
    void updateCells() const;
    // The text and runs changed without writing the cells (call it before or after markUsed: either
    // bounds what the cells hold).
    void cellsFollowText() {
        if (!stale_)
            leftoverEnd_ = std::uint16_t(usedCells());
        stale_ = true;
    }

    mutable std::vector<Cell> cells_;
    std::uint16_t used_ = allUsed;
    bool plain_ = false;
    // The cells lag behind the row: those before used_ are to be decoded from the text and runs, and
    // those from used_ up to leftoverEnd_ may still hold an earlier line. Past both, every cell is
    // blank. Cells are never written while stale.
    mutable bool stale_ = false;
    mutable std::uint16_t leftoverEnd_ = 0;

    // While plain: the characters of cells [0, used_) as UTF-8 (0 for an empty cell, nothing for a
    // wide character's trailer; combining marks live in the cell's extra). Four bytes a cell, sized
    // whenever the row is cleared to plain; textBytes_ of it are used.
    std::vector<char> text_;
    std::uint32_t textBytes_ = 0;
    // While plain: the attributes of cells [0, used_), neighbours always differing; plainPen_ is the
    // last run's pen.
    std::vector<AttributeRun> runs_;
    Cell plainPen_;
};

namespace detail {
// Copies a few bytes without a call: two overlapping words cover every length from 4 to 16.
inline void copyShort(char* out, const char* in, std::size_t count) {
    if (count >= 8) {
        std::uint64_t head, tail;
        std::memcpy(&head, in, 8);
        std::memcpy(&tail, in + count - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + count - 8, &tail, 8);
    } else if (count >= 4) {
        std::uint32_t head, tail;
        std::memcpy(&head, in, 4);
        std::memcpy(&tail, in + count - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + count - 4, &tail, 4);
    } else {
        for (std::size_t i = 0; i < count; ++i)
            out[i] = in[i];
    }
}
} // namespace detail

[[gnu::always_inline]] inline void Row::settleAppend(const std::uint8_t* end, const Cell& pen,
                                                     std::size_t cells, std::size_t column) {
    addRunCells(pen, cells);
    textBytes_ = std::uint32_t(end - reinterpret_cast<const std::uint8_t*>(text_.data()));
    markUsed(int(column));
    cellsFollowText();
}

[[gnu::always_inline]] inline void Row::appendAscii(const char* text, std::size_t count, const Cell& pen) {
    // Four bytes of text a cell: the text has room for the rest of the row.
    if (count <= 16) {
        detail::copyShort(text_.data() + textBytes_, text, count);
    } else {
        std::memcpy(text_.data() + textBytes_, text, count);
    }
    textBytes_ += std::uint32_t(count);
    addRunCells(pen, count);
    used_ = std::uint16_t(used_ + count);
    cellsFollowText();
}

inline bool Row::writePlainAscii(const char* text, std::size_t column, std::size_t count, const Cell& pen) {
    if (!plain_)
        return false;
    const std::size_t used = used_;
    const std::size_t after = column + count;
    if (textBytes_ + count > text_.size())
        return false;
    // None of these meets a wide character. An empty row's blanks before the text are default
    // whatever the pen, but only a default pen's run may take them in.
    if (used == 0 && (column == 0 || pen == Cell{})) {
        plainPen_ = pen;
        runs_.clear();
        runs_.push_back(AttributeRun::of(pen, after));
        if (column > 0)
            std::memset(text_.data(), 0, column);
        std::memcpy(text_.data() + column, text, count);
        textBytes_ = std::uint32_t(after);
    } else if (column == used) {
        appendAscii(text, count, pen);
        return true;
    } else if (runs_.size() == 1 && plainPen_ == pen && column < used && textBytes_ == used) {
        // Only ASCII has as many bytes as cells.
        runs_.back().cells = std::uint16_t(std::max(used, after));
        std::memcpy(text_.data() + column, text, count);
        textBytes_ = std::uint32_t(std::max(used, after));
    } else {
        return false;
    }
    // The text and runs say it all; the cells follow when someone looks.
    cellsFollowText();
    markUsed(int(after));
    return true;
}

[[gnu::always_inline]] inline std::optional<Row::CompactText> Row::compactText(bool trimBlanks) const {
    if (!plain_ || runs_.empty())
        return std::nullopt;
    CompactText compact;
    std::size_t count = usedCells();
    std::size_t bytes = textBytes_;
    AttributeRun last = runs_.back();
    if (trimBlanks && plainPen_ == Cell{}) {
        // A blank is one byte, one cell; the run before the last has another pen.
        const std::size_t lastStart = count - last.cells;
        while (count > lastStart && (text_[bytes - 1] == 0 || text_[bytes - 1] == ' ')) {
            --count;
            --bytes;
        }
        last.cells = std::uint16_t(count - lastStart);
    }
    compact.runs = std::span<const AttributeRun>(runs_.data(), runs_.size() - 1);
    compact.last = last;
    compact.text = std::string_view(text_.data(), bytes);
    compact.cells = count;
    return compact;
}

} // namespace ravlen::vt
