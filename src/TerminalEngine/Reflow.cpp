/*
 * Lays both screens out again when the terminal changes size. The normal screen and its scrollback
 * go through one list of output lines: chains of soft-wrapped lines are joined, cut at the new
 * width, then split again between scrollback and screen around the cursor. The alternate screen is
 * not rewrapped; its rows are only cut or padded. Both steps run while `columns_` still holds the
 * old width, and the new size, margins and tab stops are stored afterwards.
 */
#include "TerminalEngine/CharWidth.h"
#include "TerminalEngine/Emulator.h"

#include <algorithm>

namespace ravlen::vt {

namespace {

// Decides what trimming may drop. A space with a colour, an extra or any flag besides
// `wrapPadding` counts as content, so a coloured bar at the end of a line survives.
bool isDefaultBlankOrPadding(const Cell& cell) {
    return (cell.codepoint == 0 || cell.codepoint == ' ') && (cell.flags & ~CellFlag::wrapPadding) == 0 &&
           cell.extra == 0 && cell.foreground.isDefault() && cell.background.isDefault();
}

// Scans from the right, so blanks between words stay: "ab c" in a row of ten cells gives 4, and a
// row of default blanks gives 0.
int contentLength(const std::vector<Cell>& cells) {
    int length = int(cells.size());
    while (length > 0 && isDefaultBlankOrPadding(cells[std::size_t(length - 1)]))
        --length;
    return length;
}

// A wrapped row is not blank even with empty cells, since its line goes on in the next row.
bool isBlankRow(const Row& row) {
    return !row.wrapped && contentLength(row.cells()) == 0;
}

// A row of the reflowed buffer: a scrollback line kept as it was, or cells at the new width.
struct OutLine {
    // Holds the line only while `isCompact` is true; otherwise `row` does.
    CompactLine compact;
    Row row;
    bool isCompact = false;
};

} // namespace

void Emulator::resize(int columns, int rows) {
    // At least two columns, because a wide character takes two cells and the wrapping loop could
    // not fit one into a narrower row.
    columns = std::clamp(columns, 2, maxGridColumns);
    rows = std::clamp(rows, 1, maxGridRows);
    if (columns == columns_ && rows == rows_)
        return;
    // Must come before `columns_` changes: stored scrollback lines are decoded at the old width
    // read from it.
    reflowNormal(columns, rows);
    resizeAlternate(columns, rows);
    const int oldColumns = columns_;
    columns_ = columns;
    rows_ = rows;
    scrollTop_ = 0;
    scrollBottom_ = rows_ - 1;
    // Keep the stops the program set within the old width; new columns get the default every 8.
    tabStops_.resize(std::size_t(columns_), false);
    // Starts at the first multiple of 8 at or past the old width: growing from 83 to 100 columns
    // sets stops at 88 and 96. When the width shrinks the loop does nothing.
    for (int column = (oldColumns + 7) / 8 * 8; column < columns_; column += 8)
        tabStops_[std::size_t(column)] = true;
    selection_.reset();
    search_.current.reset();
    displayOffset_ = 0;
    lastMouseCell_.reset();
    allDirty_ = true;
    grid_ = modes_.alternateScreen ? &alternate_.grid : &normal_.grid;
    grid_->markAllDirty();
}

void Emulator::resizeAlternate(int columns, int rows) {
    if (alternate_.grid.rows() == 0) {
        alternate_.grid = Grid(columns, 0); // still never used: stays unallocated
        return;
    }
    std::vector<Row>& lines = alternate_.grid.rawRows();
    // A reference, so the shift below moves whichever cursor belongs to the alternate screen: the
    // live one, or the saved one while the normal screen shows.
    int& row = modes_.alternateScreen ? cursorRow_ : alternate_.saved.row;
    if (row >= rows) {
        // Keep the cursor's line on screen: the lines above it give way.
        const int excess = row - rows + 1;
        // With the cursor on row 29 and 20 rows left, excess is 10: rows 0 to 9 go and the cursor
        // lands on row 19, the last.
        lines.erase(lines.begin(), lines.begin() + excess);
        row -= excess;
    }
    lines.resize(std::size_t(rows));
    for (Row& line : lines)
        line.fitTo(std::size_t(columns));
    alternate_.grid.assign(columns, std::move(lines));
    if (modes_.alternateScreen) {
        cursorColumn_ = std::min(cursorColumn_, columns - 1);
        pendingWrap_ = false;
    }
    alternate_.saved.row = std::min(alternate_.saved.row, rows - 1);
    alternate_.saved.column = std::min(alternate_.saved.column, columns - 1);
}

// Re-lays the normal screen and its scrollback at a new size: soft-wrapped lines are joined and
// wrapped again at the new width, the cursor stays on its character, and lines move between the
// scrollback and the screen so the cursor's line stays in view.
void Emulator::reflowNormal(int columns, int rows) {
    const bool live = !modes_.alternateScreen;
    int cursorRow = live ? cursorRow_ : normal_.saved.row;
    int cursorColumn = live ? cursorColumn_ : normal_.saved.column;
    // The flag belongs to the screen being shown, so it says nothing about the normal screen while
    // the alternate one is live.
    const bool wasPendingWrap = live && pendingWrap_;

    const int history = scrollback_.size();
    const int oldRows = normal_.grid.rows();
    const int oldColumns = columns_;
    const int total = history + oldRows;
    const int cursorLine = history + cursorRow;

    std::deque<CompactLine>& stored = scrollback_.lines();
    std::vector<Row>& screen = normal_.grid.rawRows();
    auto wrappedAt = [&](int index) {
        return index < history ? stored[std::size_t(index)].wrapped
                               : screen[std::size_t(index - history)].wrapped;
    };

    std::vector<OutLine> out;
    out.reserve(std::size_t(total));
    int cursorOut = -1;
    int cursorOutColumn = 0;
    bool cursorPendingWrap = false;
    std::vector<Cell> scratch;
    std::vector<Cell> logical;

    for (int start = 0; start < total;) {
        int end = start;
        // A chain may start in the scrollback and end on the screen. Only lines not yet moved into
        // `out` are asked for their wrapped flag.
        while (end + 1 < total && wrappedAt(end))
            ++end;
        const bool holdsCursor = cursorLine >= start && cursorLine <= end;

        // A lone stored line that fits keeps its compact form, with no decoding. It cannot hold
        // the cursor, whose line number is never below `history`.
        if (start == end && start < history && stored[std::size_t(start)].cellCount <= columns &&
            !stored[std::size_t(start)].wrapped) {
            OutLine line;
            line.compact = std::move(stored[std::size_t(start)]);
            line.isCompact = true;
            out.push_back(std::move(line));
            start = end + 1;
            continue;
        }
        if (start == end && start >= history && !screen[std::size_t(start - history)].wrapped &&
            contentLength(screen[std::size_t(start - history)].cells()) <= columns) {
            OutLine line;
            line.row = std::move(screen[std::size_t(start - history)]);
            line.row.fitTo(std::size_t(columns));
            if (holdsCursor) {
                cursorOut = int(out.size());
                // A cursor waiting to wrap counts as one past its column. At column 79 of 80 it
                // becomes 80: a width of 100 puts it there with no wrap pending, while a width of
                // 80 puts it back at 79, still waiting.
                const int column = cursorColumn + (wasPendingWrap ? 1 : 0);
                cursorOutColumn = std::min(column, columns - 1);
                cursorPendingWrap = column >= columns && wasPendingWrap;
            }
            out.push_back(std::move(line));
            start = end + 1;
            continue;
        }

        // Join the chain into one run of cells.
        logical.clear();
        int cursorOffset = -1;
        for (int index = start; index <= end; ++index) {
            const std::vector<Cell>* cells;
            if (index < history) {
                stored[std::size_t(index)].decode(scratch, oldColumns);
                cells = &scratch;
            } else {
                cells = &screen[std::size_t(index - history)].cells();
            }
            int length = int(cells->size());
            if (index < end) {
                // Padding only filled the margin before a wide character that did not fit; left
                // in, it would open a gap in the joined text.
                while (length > 0 && ((*cells)[std::size_t(length - 1)].flags & CellFlag::wrapPadding))
                    --length;
            } else {
                length = contentLength(*cells);
            }
            if (index == cursorLine) {
                cursorOffset = int(logical.size()) + cursorColumn + (wasPendingWrap ? 1 : 0);
                // Blanks left of the cursor are kept even where trimming would drop them, so the
                // cursor keeps its distance from the text: after "$ " with the cursor at column 2,
                // two cells stay, not one.
                length = std::max(length, std::min(cursorColumn, int(cells->size())));
            }
            logical.insert(logical.end(), cells->begin(), cells->begin() + length);
        }
        for (Cell& cell : logical)
            cell.flags &= std::uint16_t(~CellFlag::wrapPadding);

        // Wrap it again at the new width.
        OutLine current;
        current.row.cells().reserve(std::size_t(columns));
        std::size_t i = 0;
        int cursorPlaced = -1;
        while (i < logical.size()) {
            const Cell& cell = logical[i];
            const int width = (cell.flags & CellFlag::wide) ? 2 : 1;
            // A wide character is never split: with 4 of 5 columns filled, 4 + 2 exceeds 5, so one
            // padding cell closes the row and the character opens the next.
            if (int(current.row.cells().size()) + width > columns) {
                while (int(current.row.cells().size()) < columns) {
                    Cell padding;
                    padding.flags = CellFlag::wrapPadding;
                    current.row.cells().push_back(padding);
                }
                current.row.wrapped = true;
                out.push_back(std::move(current));
                current = OutLine{};
                current.row.cells().reserve(std::size_t(columns));
            }
            // A cursor on the second half of a wide character is placed on its first half.
            if (int(i) == cursorOffset || (width == 2 && int(i) + 1 == cursorOffset)) {
                cursorOut = int(out.size());
                cursorPlaced = int(current.row.cells().size());
            }
            current.row.cells().push_back(cell);
            if (width == 2) {
                current.row.cells().push_back(i + 1 < logical.size() ? logical[i + 1] : Cell{});
                ++i;
            }
            ++i;
        }
        if (holdsCursor && cursorPlaced < 0) {
            // The cursor sits after the text: on the last row, waiting to wrap when it is full.
            const int offset = cursorOffset - int(logical.size()) + int(current.row.cells().size());
            // Example: 80 joined cells at 40 columns with a wrap pending give offset 80 - 80 + 40
            // = 40, so the cursor sits at column 39 and still waits to wrap.
            cursorOut = int(out.size());
            cursorPlaced = std::min(offset, columns - 1);
            cursorPendingWrap = offset >= columns && wasPendingWrap;
        }
        // Runs for an empty chain too, so a blank line still yields one row.
        current.row.fitTo(std::size_t(columns));
        current.row.wrapped = false;
        out.push_back(std::move(current));
        if (holdsCursor)
            cursorOutColumn = cursorPlaced;
        start = end + 1;
    }

    if (cursorOut < 0)
        cursorOut = std::max(0, int(out.size()) - 1);
    // Blank rows below the cursor are not kept: the screen fills from the top again.
    while (int(out.size()) > cursorOut + 1 && !out.back().isCompact && isBlankRow(out.back().row))
        out.pop_back();

    int screenStart = 0;
    if (int(out.size()) > rows)
        screenStart = std::min(int(out.size()) - rows, cursorOut);

    // `stored` is the scrollback's own storage; its lines already live in `out`, so it is emptied
    // before they are pushed back.
    stored.clear();
    for (int index = 0; index < screenStart; ++index) {
        OutLine& line = out[std::size_t(index)];
        if (line.isCompact) {
            scrollback_.push(std::move(line.compact));
        } else {
            scrollback_.push(line.row);
        }
    }
    std::vector<Row> newScreen;
    newScreen.reserve(std::size_t(rows));
    // When the cursor held the start back, lines past the last screen row are not carried over.
    for (int index = screenStart; index < int(out.size()) && int(newScreen.size()) < rows; ++index) {
        OutLine& line = out[std::size_t(index)];
        if (line.isCompact) {
            Row row;
            // A stored line coming back onto the screen; it passed the width test above, so its
            // cells fit the new width.
            line.compact.decode(row.cells(), columns);
            row.wrapped = line.compact.wrapped;
            newScreen.push_back(std::move(row));
        } else {
            newScreen.push_back(std::move(line.row));
        }
    }
    while (int(newScreen.size()) < rows) {
        Row row;
        row.cells().assign(std::size_t(columns), Cell{});
        newScreen.push_back(std::move(row));
    }
    normal_.grid.assign(columns, std::move(newScreen));

    const int newCursorRow = std::clamp(cursorOut - screenStart, 0, rows - 1);
    const int newCursorColumn = std::clamp(cursorOutColumn, 0, columns - 1);
    if (live) {
        cursorRow_ = newCursorRow;
        cursorColumn_ = newCursorColumn;
        // A pending wrap makes sense only in the last column.
        pendingWrap_ = cursorPendingWrap && newCursorColumn == columns - 1;
    } else {
        normal_.saved.row = newCursorRow;
        normal_.saved.column = newCursorColumn;
    }
}

} // namespace ravlen::vt
