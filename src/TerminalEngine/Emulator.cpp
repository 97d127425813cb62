#include "TerminalEngine/Emulator.h"

#include "TerminalEngine/CharWidth.h"

#include "TerminalEngine/SimdKernels.h"

#include <algorithm>
#include <cstring>

namespace ravlen::vt {

namespace {
constexpr std::size_t maxQueuedReplyBytes = 1 << 20;
constexpr int maxQueuedBells = 1000;
constexpr std::size_t maxCombiningMarks = 16;

// DEC Special Graphics for 0x5F..0x7E (the line-drawing set).
constexpr char32_t decSpecial[32] = {0x00A0, 0x25C6, 0x2592, 0x2409, 0x240C, 0x240D, 0x240A, 0x00B0,
                                     0x00B1, 0x2424, 0x240B, 0x2518, 0x2510, 0x250C, 0x2514, 0x253C,
                                     0x23BA, 0x23BB, 0x2500, 0x23BC, 0x23BD, 0x251C, 0x2524, 0x2534,
                                     0x252C, 0x2502, 0x2264, 0x2265, 0x03C0, 0x2260, 0x00A3, 0x00B7};

int clampInt(int value, int low, int high) {
    return std::max(low, std::min(value, high));
}
} // namespace

Emulator::Emulator(const TerminalOptions& options)
    : columns_(clampInt(options.columns, 2, maxGridColumns)), rows_(clampInt(options.rows, 1, maxGridRows)),
      palette_(options.palette), defaultCursorStyle_(options.cursorStyle), normal_{Grid(columns_, rows_), {}},
      // The alternate screen gets its cells when a program first switches to it: most panes never do.
      alternate_{Grid(columns_, 0), {}}, grid_(&normal_.grid),
      scrollback_(clampInt(options.scrollbackLines, 0, maxScrollbackLines)) {
    scrollBottom_ = rows_ - 1;
    resetTabStops();
}

void Emulator::feed(std::string_view bytes) {
    parser_.parse(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), *this);
    changed_ = true;
}

// ---- printing ----

Cell Emulator::blankCell() const {
    Cell blank;
    blank.background = pen_.background;
    return blank;
}

char32_t Emulator::mapCharset(char32_t codepoint) const {
    const int set = singleShift_ >= 0 ? singleShift_ : shift_;
    if (charsets_[std::size_t(set)] == Charset::decSpecialGraphics && codepoint >= 0x5F &&
        codepoint <= 0x7E) {
        return decSpecial[codepoint - 0x5F];
    }
    return codepoint;
}

Cell Emulator::penCell() const {
    Cell cell;
    cell.foreground = pen_.foreground;
    cell.background = pen_.background;
    cell.flags = pen_.flags;
    cell.extra = pen_.extra;
    return cell;
}

// Writes `count` characters at the cursor's column of the cursor's row, all of which fit: the row's
// bookkeeping (plain text, wide characters at the edges, used extent) and the cells themselves.
void Emulator::storeAsciiInRow(const char* text, std::size_t count, const Cell& proto) {
    Row& row = grid_->row(cursorRow_);
    const std::size_t column = std::size_t(cursorColumn_);
    const std::size_t after = column + count;
    if (!row.writePlainAscii(text, column, count, proto)) {
        row.leavePlain();
        Cell* cells = row.cells().data();
        // Only a row that may hold wide characters needs its edges checked.
        if (cells[column].flags & CellFlag::wideTrailer)
            grid_->splitWideAt(cursorRow_, int(column));
        if (after < std::size_t(columns_) && (cells[after].flags & CellFlag::wideTrailer)) {
            grid_->splitWideAt(cursorRow_, int(after));
        }
        if (cells[after - 1].flags & CellFlag::wide)
            grid_->splitWideAt(cursorRow_, int(after - 1));
        kernels::active::storeAscii(cells + column, proto, text, count);
    }
    row.markUsed(int(after));
    rowChanged(row, cursorRow_);
}

void Emulator::printAscii(const char* text, std::size_t length) {
    if (length == 0)
        return;
    lastPrinted_ = char32_t(std::uint8_t(text[length - 1]));
    // The common case: plain modes and text that ends before the right margin.
    if (!charsetActive_ && singleShift_ < 0 && !pendingWrap_ && !modes_.insertMode &&
        length < std::size_t(columns_ - cursorColumn_)) {
        const Cell pen = penCell();
        Row& row = grid_->row(cursorRow_);
        const std::size_t column = std::size_t(cursorColumn_);
        const std::size_t after = column + length;
        if (length <= 16 && row.plain() && column == row.used()) {
            // Short text appended to the row, as between colour changes: only its text and runs grow.
            row.appendAscii(text, length, pen);
            rowChanged(row, cursorRow_);
        } else if (length <= 16 && !row.plain() &&
                   !((row.cells()[column].flags | row.cells()[after - 1].flags | row.cells()[after].flags) &
                     CellFlag::widthMask)) {
            // A few characters written over a row that is no longer plain, as a full-screen program
            // redraws: no half of a wide character at either edge to look after. (`after` is short
            // of the margin, so cells[after] is on the row.)
            kernels::active::storeAscii(row.cells().data() + column, pen, text, length);
            row.markUsed(int(after));
            rowChanged(row, cursorRow_);
        } else {
            storeAsciiInRow(text, length, pen);
        }
        cursorColumn_ = int(after);
        return;
    }
    printAsciiWrapping(text, length);
}

// Everything else: character sets, insert mode, and text that reaches the margin (wrapping, or
// overwriting the last column without auto-wrap).
void Emulator::printAsciiWrapping(const char* text, std::size_t length) {
    if (charsetActive_ || singleShift_ >= 0) {
        for (std::size_t i = 0; i < length; ++i) {
            const char32_t mapped = mapCharset(char32_t(std::uint8_t(text[i])));
            singleShift_ = -1;
            printOne(mapped, 1);
        }
        return;
    }
    const Cell proto = penCell();
    while (length > 0) {
        if (pendingWrap_)
            wrapToNextLine();
        const int column = cursorColumn_;
        const std::size_t room = std::size_t(columns_ - column);
        std::size_t count = std::min(length, room);
        if (!modes_.autoWrap && length > room) {
            // Without auto-wrap the characters that do not fit overwrite the last column in turn:
            // only the last of them stays.
            const std::size_t skipped = length - room;
            if (room > 1) {
                count = room - 1;
            } else {
                text += skipped;
                length -= skipped;
                count = 1;
            }
        }
        if (modes_.insertMode)
            grid_->insertCells(cursorRow_, column, int(count), blankCell());
        storeAsciiInRow(text, count, proto);
        text += count;
        length -= count;
        const std::size_t after = std::size_t(column) + count;
        if (after >= std::size_t(columns_)) {
            cursorColumn_ = columns_ - 1;
            pendingWrap_ = modes_.autoWrap;
            if (!modes_.autoWrap && length > 0)
                continue;
        } else {
            cursorColumn_ = int(after);
        }
    }
}

// Writes characters at the cursor while they have a width and fit on the row, in plain modes; stops
// where the general path is needed (the margin, half of a wide character already on the row).
// Returns how many were written.
std::size_t Emulator::printFitting(const char32_t* text, std::size_t count) {
    Row& row = grid_->row(cursorRow_);
    // Locals, not members: the cell stores below could otherwise alias them and force reloads.
    const std::size_t columns = std::size_t(columns_);
    const std::size_t used = row.used();
    std::size_t column = std::size_t(cursorColumn_);
    if (row.plain() && column == used)
        return appendToPlainRow(text, count);
    const std::int8_t* widths = widthTable();
    std::size_t i = 0;
    char32_t lastBase = lastPrinted_;
    const Cell pen = penCell();
    row.leavePlain();
    Cell* cells = row.cells().data();
    const kernels::active::PenStamp stamp(pen);
    for (; i < count; ++i) {
        const char32_t codepoint = text[i];
        const int width = charWidth(codepoint, widths);
        if (width == 0 && column < columns) {
            // A combining mark joins the character before it, here rather than on the general path.
            const std::uint64_t compactions = extraCompactions_;
            cursorColumn_ = int(column);
            combine(codepoint);
            // Making room in the extra table renumbers entries: the pen above is stale.
            if (extraCompactions_ != compactions) {
                ++i;
                break;
            }
            continue;
        }
        if (width == 0 || column + std::size_t(width) > columns)
            break;
        // Beyond `used` every cell is blank: no half of a wide character to look after.
        if (column < used && ((cells[column].flags & CellFlag::widthMask) ||
                              (width == 2 && (cells[column + 1].flags & CellFlag::widthMask)))) {
            break;
        }
        lastBase = codepoint;
        if (width == 1) {
            stamp.narrow(cells + column, codepoint);
        } else {
            stamp.wide(cells + column, codepoint);
        }
        column += std::size_t(width);
    }
    if (i == 0)
        return 0;
    lastPrinted_ = lastBase;
    row.markUsed(int(column));
    rowChanged(row, cursorRow_);
    if (column >= columns) {
        cursorColumn_ = columns_ - 1;
        pendingWrap_ = modes_.autoWrap;
    } else {
        cursorColumn_ = int(column);
    }
    return i;
}

void Emulator::printCodepoints(const char32_t* text, std::size_t count) {
    std::size_t i = 0;
    while (i < count) {
        // Characters that fit on the current row, in plain modes, are written in one loop with the
        // row and pen at hand; everything else (combining marks, wrapping, insert mode, character
        // sets, overwriting half a wide character) takes the general path one character at a time.
        if (!modes_.insertMode && !charsetActive_ && singleShift_ < 0 && !pendingWrap_) {
            const std::size_t written = printFitting(text + i, count - i);
            i += written;
            if (written > 0)
                continue;
        }
        char32_t codepoint = text[i++];
        if (codepoint < 0x80) {
            // ASCII that came along with other text still goes through the character sets.
            if (charsetActive_ || singleShift_ >= 0)
                codepoint = mapCharset(codepoint);
            singleShift_ = -1;
            printOne(codepoint, 1);
            continue;
        }
        const int width = charWidth(codepoint);
        if (width == 0) {
            combine(codepoint);
        } else {
            singleShift_ = -1;
            printOne(codepoint, width);
        }
    }
}

void Emulator::printOne(char32_t codepoint, int width) {
    if (pendingWrap_)
        wrapToNextLine();
    if (width == 2 && cursorColumn_ == columns_ - 1) {
        if (modes_.autoWrap) {
            // The wide character does not fit: leave a padding cell and continue on the next line.
            grid_->row(cursorRow_).leavePlain();
            grid_->splitWideAt(cursorRow_, cursorColumn_);
            Cell padding = blankCell();
            padding.flags = CellFlag::wrapPadding;
            grid_->cell(cursorRow_, cursorColumn_) = padding;
            grid_->row(cursorRow_).markUsed(cursorColumn_ + 1);
            wrapToNextLine();
        } else {
            // Without auto-wrap a wide character that does not fit before the margin is dropped, as
            // xterm does: nothing on the row is overwritten to make room for it.
            return;
        }
    }
    if (modes_.insertMode)
        grid_->insertCells(cursorRow_, cursorColumn_, width, blankCell());
    Row& row = grid_->row(cursorRow_);
    row.leavePlain();
    std::vector<Cell>& cells = row.cells();
    if (cells[std::size_t(cursorColumn_)].flags & CellFlag::widthMask)
        grid_->splitWideAt(cursorRow_, cursorColumn_);
    if (width == 2 && (cells[std::size_t(cursorColumn_ + 1)].flags & CellFlag::widthMask)) {
        grid_->splitWideAt(cursorRow_, cursorColumn_ + 1);
    }
    Cell& cell = cells[std::size_t(cursorColumn_)];
    cell.codepoint = codepoint;
    cell.foreground = pen_.foreground;
    cell.background = pen_.background;
    cell.flags = pen_.flags;
    cell.extra = pen_.extra;
    if (width == 2) {
        cell.flags |= CellFlag::wide;
        Cell& trailer = cells[std::size_t(cursorColumn_ + 1)];
        trailer = cell;
        trailer.codepoint = 0;
        trailer.extra = pen_.extra;
        trailer.flags = std::uint16_t(pen_.flags | CellFlag::wideTrailer);
    }
    row.markUsed(cursorColumn_ + width);
    rowChanged(row, cursorRow_);
    lastPrinted_ = codepoint;
    const int next = cursorColumn_ + width;
    if (next >= columns_) {
        cursorColumn_ = columns_ - 1;
        pendingWrap_ = modes_.autoWrap;
    } else {
        cursorColumn_ = next;
    }
}

void Emulator::combine(char32_t mark) {
    int column = pendingWrap_ ? cursorColumn_ : cursorColumn_ - 1;
    if (column < 0)
        return;
    Row& row = grid_->row(cursorRow_);
    if (row.cells()[std::size_t(column)].flags & CellFlag::wideTrailer)
        --column;
    if (column < 0)
        return;
    Cell& cell = row.cells()[std::size_t(column)];
    if (cell.codepoint == 0)
        return; // nothing to attach to
    const std::optional<std::uint16_t> extra = extraWithMark(cell.extra, mark);
    if (!extra)
        return;
    row.leavePlain();
    cell.extra = *extra;
    rowChanged(row, cursorRow_);
}

std::optional<std::uint16_t> Emulator::knownExtraWithMark(std::uint16_t id, char32_t mark) const {
    // Text with combining marks repeats the same few pairs: recent ones are remembered.
    const CombineCacheEntry& cached = combineCache_[(id * 31u + mark) % combineCache_.size()];
    if (cached.mark == mark && cached.from == id && cached.to != 0)
        return cached.to;
    return std::nullopt;
}

std::optional<std::uint16_t> Emulator::extraWithMark(std::uint16_t id, char32_t mark) {
    if (const std::optional<std::uint16_t> known = knownExtraWithMark(id, mark))
        return known;
    // Built in a member whose marks keep their capacity, so looking up a known extra allocates nothing.
    CellExtra& extra = markedExtra_;
    if (const CellExtra* existing = extras_.get(id)) {
        extra.combining.assign(existing->combining);
        extra.underlineColor = existing->underlineColor;
        extra.hyperlinkId = existing->hyperlinkId;
    } else {
        extra.combining.clear();
        extra.underlineColor = Color{};
        extra.hyperlinkId = 0;
    }
    if (extra.combining.size() >= maxCombiningMarks)
        return std::nullopt;
    extra.combining.push_back(mark);
    const std::uint64_t compactions = extraCompactions_;
    const std::uint16_t added = internExtra(extra);
    if (added == 0)
        return std::nullopt; // no room: the character keeps what it had, without the mark
    // A compaction renumbered `id` and emptied the cache.
    if (compactions == extraCompactions_)
        combineCache_[(id * 31u + mark) % combineCache_.size()] = {mark, id, added};
    return added;
}

std::int64_t Emulator::linesGone() const {
    return scrollback_.droppedCount() + alternateDropped_;
}

// A pass that freed too little is not repeated until enough new entries were asked for, or until half
// the lines it looked at have gone (scrolled off or cleared), which may have freed their entries.
bool Emulator::compactionDue() const {
    return extras_.compactionDue() || 2 * (linesGone() - linesGoneAtCompaction_) >= linesAtCompaction_;
}

std::uint16_t Emulator::internExtra(CellExtra& extra) {
    std::uint16_t id = extras_.intern(extra);
    if (id == 0 && !(extra == CellExtra{}) && compactionDue()) {
        collectExtras(&extra.hyperlinkId);
        id = extras_.intern(extra);
    }
    return id;
}

std::uint32_t Emulator::internHyperlink(std::string_view uri, std::string_view params) {
    std::uint32_t id = extras_.internHyperlink(uri, params);
    if (id == 0 && compactionDue()) {
        collectExtras(nullptr);
        id = extras_.internHyperlink(uri, params);
    }
    return id;
}

// When the table has no room for the pen's extra, the text goes on with the nearest one it holds: the
// link without its underline colour, else the colour without the link, else neither. The pen then says
// what its cells get, so a colour change does not ask for the refused extra again.
void Emulator::updatePenExtra() {
    CellExtra extra;
    extra.underlineColor = pen_.underlineColor;
    extra.hyperlinkId = pen_.hyperlinkId;
    pen_.extra = internExtra(extra);
    if (pen_.extra != 0 || extra == CellExtra{})
        return;
    pen_.extra = extras_.find(CellExtra{.hyperlinkId = extra.hyperlinkId});
    if (pen_.extra == 0)
        pen_.extra = extras_.find(CellExtra{.underlineColor = extra.underlineColor});
    const CellExtra* kept = extras_.get(pen_.extra);
    pen_.hyperlinkId = kept ? kept->hyperlinkId : 0;
    pen_.underlineColor = kept ? kept->underlineColor : Color{};
}

// Makes room in the extra table: keeps the entries still used on either screen, in the scrollback or
// in a pen, and renumbers them (and `pendingLink`, a link about to be interned in an extra). When too
// few are unused to be worth renumbering every line for, nothing changes: the pass only says so.
// The pass looks at the cells of both screens and the attribute runs of every scrollback line, so it
// runs only when the table refused an entry and compactionDue(): at least
// ExtraTable::compactionInterval new entries were asked for since the last pass, or half the lines it
// looked at have gone. A new link or colour therefore costs a look-up and, on average, at most a
// 16,384th of a pass (or for a line of output, two lines of one); the longest a single entry can take
// is one pass, linear in the lines on both screens and in the scrollback's attribute runs (about a
// millisecond for 10,000 lines of ten links each, plus a few when it renumbers a full table).
// Between passes a refused entry is dropped, never swept for.
void Emulator::collectExtras(std::uint32_t* pendingLink) {
    ++extraSweeps_;
    linesGoneAtCompaction_ = linesGone();
    linesAtCompaction_ = std::int64_t(scrollback_.size()) + rows_;
    std::vector<bool> live(ExtraTable::capacity + 2, false);
    auto markGrid = [&](Grid& grid) {
        for (int r = 0; r < grid.rows(); ++r)
            for (const Cell& cell : grid.row(r).cells())
                live[cell.extra] = true;
    };
    markGrid(normal_.grid);
    markGrid(alternate_.grid);
    for (CompactLine& line : scrollback_.lines())
        line.forEachExtra([&](std::uint16_t& id) { live[id] = true; });
    const std::array<Pen*, 3> pens{&pen_, &normal_.saved.pen, &alternate_.saved.pen};
    std::array<std::uint32_t, 4> heldLinks{pendingLink ? *pendingLink : 0};
    for (std::size_t i = 0; i < pens.size(); ++i) {
        live[pens[i]->extra] = true;
        heldLinks[i + 1] = pens[i]->hyperlinkId;
    }
    const std::optional<ExtraTable::Renumbering> renumbering = extras_.compact(live, heldLinks);
    if (!renumbering)
        return;
    ++extraCompactions_;
    combineCache_.fill({});
    auto apply = [&](std::uint16_t& id) { id = renumbering->extra(id); };
    auto remapGrid = [&](Grid& grid) {
        for (int r = 0; r < grid.rows(); ++r) {
            grid.row(r).leavePlain();
            for (Cell& cell : grid.row(r).cells())
                apply(cell.extra);
        }
        grid.markAllDirty();
    };
    remapGrid(normal_.grid);
    remapGrid(alternate_.grid);
    for (CompactLine& line : scrollback_.lines())
        line.forEachExtra(apply);
    for (Pen* pen : pens) {
        apply(pen->extra);
        pen->hyperlinkId = renumbering->link(pen->hyperlinkId);
    }
    if (pendingLink)
        *pendingLink = renumbering->link(*pendingLink);
}

// ---- controls ----

void Emulator::executeControl(std::uint8_t byte) {
    // Line ends first, as plain branches: they alternate on every line of output (CR, LF).
    if (byte == 0x0D) {
        carriageReturn();
        return;
    }
    if (byte == 0x0A) {
        lineFeed();
        return;
    }
    switch (byte) {
    case 0x07:
        bell();
        break; // BEL
    case 0x08:
        backspace();
        break; // BS
    case 0x09:
        tab(1);
        break; // HT
    case 0x0B: // VT
    case 0x0C: // FF
        lineFeed();
        break;
    case 0x0E:
        shift_ = 1;
        charsetActive_ = charsets_[1] != Charset::ascii;
        break; // SO
    case 0x0F:
        shift_ = 0;
        charsetActive_ = charsets_[0] != Charset::ascii;
        break; // SI
    default:
        break;
    }
}

void Emulator::executeC1(std::uint8_t code) {
    switch (code) {
    case 0x84:
        index();
        break; // IND
    case 0x85:
        carriageReturn();
        index();
        break; // NEL
    case 0x88:
        setTabStop();
        break; // HTS
    case 0x8D:
        reverseIndex();
        break; // RI
    case 0x8E:
        singleShift_ = 2;
        break; // SS2
    case 0x8F:
        singleShift_ = 3;
        break; // SS3
    default:
        break;
    }
}

void Emulator::bell() {
    if (queuedBells_ >= maxQueuedBells)
        return;
    ++queuedBells_;
    queueReport(report::Bell{});
}

// With a wrap pending the cursor is on the last column, and backspace leaves it one column to the
// left of that, as CUB does (xterm and libvterm agree).
void Emulator::backspace() {
    pendingWrap_ = false;
    if (cursorColumn_ > 0)
        --cursorColumn_;
}

void Emulator::tab(int count) {
    int column = cursorColumn_;
    while (count-- > 0 && column < columns_ - 1) {
        ++column;
        while (column < columns_ - 1 && !tabStops_[std::size_t(column)])
            ++column;
    }
    // At the right margin a tab goes nowhere and leaves a pending wrap pending, as in xterm: the
    // next character still starts the next line.
    if (column != cursorColumn_)
        pendingWrap_ = false;
    cursorColumn_ = column;
}

void Emulator::backTab(int count) {
    pendingWrap_ = false;
    int column = cursorColumn_;
    while (count-- > 0 && column > 0) {
        --column;
        while (column > 0 && !tabStops_[std::size_t(column)])
            --column;
    }
    cursorColumn_ = column;
}

void Emulator::setTabStop() {
    if (cursorColumn_ < columns_)
        tabStops_[std::size_t(cursorColumn_)] = true;
}

void Emulator::clearTabStops(int mode) {
    if (mode == 0) {
        tabStops_[std::size_t(cursorColumn_)] = false;
    } else if (mode == 3) {
        std::fill(tabStops_.begin(), tabStops_.end(), false);
    }
}

void Emulator::resetTabStops() {
    tabStops_.assign(std::size_t(columns_), false);
    for (int column = 8; column < columns_; column += 8)
        tabStops_[std::size_t(column)] = true;
}

void Emulator::wrapToNextLine() {
    grid_->row(cursorRow_).wrapped = true;
    cursorColumn_ = 0;
    pendingWrap_ = false;
    index();
}

void Emulator::lineFeed() {
    index();
    if (modes_.newLineMode)
        cursorColumn_ = 0;
}

void Emulator::index() {
    pendingWrap_ = false;
    if (cursorRow_ == scrollBottom_) {
        scrollRegionUp(1);
    } else if (cursorRow_ < rows_ - 1) {
        ++cursorRow_;
    }
}

void Emulator::reverseIndex() {
    pendingWrap_ = false;
    if (cursorRow_ == scrollTop_) {
        scrollRegionDown(1);
    } else if (cursorRow_ > 0) {
        --cursorRow_;
    }
}

void Emulator::scrollRegionUp(int count) {
    count = std::min(count, scrollBottom_ - scrollTop_ + 1);
    if (count <= 0)
        return;
    const bool wholeScreen = scrollTop_ == 0 && scrollBottom_ == rows_ - 1;
    if (wholeScreen) {
        if (!modes_.alternateScreen) {
            for (int r = 0; r < count; ++r)
                scrollback_.push(grid_->row(r));
            // Keep what the user is looking at still while new lines arrive below.
            if (displayOffset_ > 0)
                displayOffset_ = std::min(displayOffset_ + count, scrollback_.size());
            afterLinesDropped();
        } else {
            alternateDropped_ += count;
            if (selection_ && selection_->anchor.line < firstLineNumber() && !selection_->all)
                selection_.reset();
        }
    } else if (selection_) {
        touchRows(scrollTop_, scrollBottom_);
    }
    grid_->scrollUp(scrollTop_, scrollBottom_, count, blankCell());
    allDirty_ = true;
}

void Emulator::scrollRegionDown(int count) {
    count = std::min(count, scrollBottom_ - scrollTop_ + 1);
    if (count <= 0)
        return;
    if (selection_)
        touchRows(scrollTop_, scrollBottom_);
    grid_->scrollDown(scrollTop_, scrollBottom_, count, blankCell());
    allDirty_ = true;
}

// Lines left the top of the scrollback: a selection or match that began there is gone.
void Emulator::afterLinesDropped() {
    const std::int64_t first = firstLineNumber();
    if (selection_ && !selection_->all && std::min(selection_->anchor.line, selection_->head.line) < first) {
        selection_.reset();
    }
    if (search_.current && search_.current->start.line < first)
        search_.current.reset();
}

void Emulator::moveCursor(int row, int column) {
    cursorRow_ = clampInt(row, 0, rows_ - 1);
    cursorColumn_ = clampInt(column, 0, columns_ - 1);
    pendingWrap_ = false;
}

void Emulator::moveCursorInOrigin(int row, int column) {
    if (modes_.originMode) {
        cursorRow_ = clampInt(row + scrollTop_, scrollTop_, scrollBottom_);
        cursorColumn_ = clampInt(column, 0, columns_ - 1);
        pendingWrap_ = false;
    } else {
        moveCursor(row, column);
    }
}

void Emulator::touchRow(int row) {
    if (!selection_)
        return;
    const std::int64_t line = firstLineNumber() + historySize() + row;
    if (selection_->all) {
        selection_.reset();
        return;
    }
    const std::int64_t low = std::min(selection_->anchor.line, selection_->head.line);
    const std::int64_t high = std::max(selection_->anchor.line, selection_->head.line);
    if (line >= low && line <= high)
        selection_.reset();
}

void Emulator::touchRows(int first, int last) {
    for (int row = first; row <= last && selection_; ++row)
        touchRow(row);
}

void Emulator::saveCursor() {
    SavedCursor& saved = modes_.alternateScreen ? alternate_.saved : normal_.saved;
    saved.row = cursorRow_;
    saved.column = cursorColumn_;
    saved.pendingWrap = pendingWrap_;
    saved.pen = pen_;
    saved.originMode = modes_.originMode;
    saved.autoWrap = modes_.autoWrap;
    saved.charsets = charsets_;
    saved.shift = shift_;
}

void Emulator::restoreCursor() {
    const SavedCursor& saved = modes_.alternateScreen ? alternate_.saved : normal_.saved;
    cursorRow_ = clampInt(saved.row, 0, rows_ - 1);
    cursorColumn_ = clampInt(saved.column, 0, columns_ - 1);
    pendingWrap_ = saved.pendingWrap && cursorColumn_ == columns_ - 1;
    pen_ = saved.pen;
    modes_.originMode = saved.originMode;
    modes_.autoWrap = saved.autoWrap;
    charsets_ = saved.charsets;
    shift_ = saved.shift;
    charsetActive_ = charsets_[std::size_t(shift_)] != Charset::ascii;
}

void Emulator::eraseInDisplay(int mode) {
    const Cell blank = blankCell();
    switch (mode) {
    case 0:
        eraseInLine(0);
        for (int row = cursorRow_ + 1; row < rows_; ++row) {
            grid_->clearRow(row, blank);
            touchRow(row);
        }
        break;
    case 1:
        eraseInLine(1);
        for (int row = 0; row < cursorRow_; ++row) {
            grid_->clearRow(row, blank);
            touchRow(row);
        }
        break;
    case 2:
        for (int row = 0; row < rows_; ++row) {
            grid_->clearRow(row, blank);
            touchRow(row);
        }
        break;
    case 3:
        if (!modes_.alternateScreen)
            clearScrollback();
        break;
    default:
        break;
    }
}

void Emulator::eraseInLine(int mode) {
    pendingWrap_ = false;
    const Cell blank = blankCell();
    switch (mode) {
    case 0:
        grid_->clearCells(cursorRow_, cursorColumn_, columns_, blank);
        grid_->row(cursorRow_).wrapped = false;
        break;
    case 1:
        grid_->clearCells(cursorRow_, 0, cursorColumn_ + 1, blank);
        break;
    case 2:
        grid_->clearRow(cursorRow_, blank);
        break;
    default:
        return;
    }
    touchRow(cursorRow_);
}

void Emulator::insertLines(int count) {
    if (cursorRow_ < scrollTop_ || cursorRow_ > scrollBottom_)
        return;
    if (selection_)
        touchRows(cursorRow_, scrollBottom_);
    grid_->scrollDown(cursorRow_, scrollBottom_, count, blankCell());
    cursorColumn_ = 0;
    pendingWrap_ = false;
}

void Emulator::deleteLines(int count) {
    if (cursorRow_ < scrollTop_ || cursorRow_ > scrollBottom_)
        return;
    if (selection_)
        touchRows(cursorRow_, scrollBottom_);
    grid_->scrollUp(cursorRow_, scrollBottom_, count, blankCell());
    allDirty_ = true;
    cursorColumn_ = 0;
    pendingWrap_ = false;
}

void Emulator::resetState(bool hard) {
    pen_ = Pen{};
    modes_.insertMode = false;
    modes_.originMode = false;
    modes_.autoWrap = true;
    modes_.cursorVisible = true;
    modes_.applicationCursorKeys = false;
    modes_.applicationKeypad = false;
    scrollTop_ = 0;
    scrollBottom_ = rows_ - 1;
    charsets_ = {};
    shift_ = 0;
    singleShift_ = -1;
    charsetActive_ = false;
    normal_.saved = SavedCursor{};
    alternate_.saved = SavedCursor{};
    // As in xterm, a soft reset leaves the mouse modes and alternate scroll (1007) alone; a full reset
    // returns every mode to its initial state, alternate scroll on.
    if (!hard)
        return;
    if (modes_.alternateScreen)
        switchScreen(false, false);
    modes_ = TerminalModes{};
    programCursorStyle_.reset();
    resetTabStops();
    grid_ = &normal_.grid;
    for (int row = 0; row < rows_; ++row)
        grid_->clearRow(row, Cell{});
    alternate_.grid = Grid(columns_, 0);
    cursorRow_ = 0;
    cursorColumn_ = 0;
    pendingWrap_ = false;
    selection_.reset();
    search_.current.reset();
    allDirty_ = true;
}

// ---- state access ----

CursorState Emulator::cursorState() const {
    CursorState state;
    state.row = cursorRow_;
    state.column = cursorColumn_;
    state.visible = modes_.cursorVisible;
    state.style = programCursorStyle_.value_or(defaultCursorStyle_);
    return state;
}

std::int64_t Emulator::firstLineNumber() const {
    return modes_.alternateScreen ? alternateDropped_ : scrollback_.droppedCount();
}

const Cell* Emulator::bufferLine(int index, std::vector<Cell>& scratch) const {
    const int history = historySize();
    if (index < history) {
        scrollback_.decode(index, scratch, columns_);
        return scratch.data();
    }
    return grid_->row(index - history).cells().data();
}

bool Emulator::bufferLineWrapped(int index) const {
    const int history = historySize();
    if (index < 0 || index >= history + rows_)
        return false;
    return index < history ? scrollback_.wrapped(index) : grid_->row(index - history).wrapped;
}

std::optional<int> Emulator::indexOfLine(std::int64_t line) const {
    const std::int64_t index = line - firstLineNumber();
    if (index < 0 || index >= bufferLineCount())
        return std::nullopt;
    return int(index);
}

void Emulator::setDisplayOffset(int offset) {
    offset = clampInt(offset, 0, historySize());
    if (offset != displayOffset_) {
        displayOffset_ = offset;
        allDirty_ = true;
    }
}

void Emulator::clearDirty() {
    allDirty_ = false;
    for (int row = 0; row < rows_; ++row)
        grid_->row(row).dirty = false;
}

bool Emulator::anyDirty() const {
    if (allDirty_)
        return true;
    for (int row = 0; row < rows_; ++row)
        if (grid_->row(row).dirty)
            return true;
    return false;
}

void Emulator::setScrollbackLines(int lines) {
    scrollback_.setLimit(clampInt(lines, 0, maxScrollbackLines));
    displayOffset_ = std::min(displayOffset_, historySize());
    afterLinesDropped();
    allDirty_ = true;
}

void Emulator::setDefaultCursorStyle(CursorStyle style) {
    defaultCursorStyle_ = style;
    allDirty_ = true;
}

void Emulator::clearScrollback() {
    scrollback_.clear();
    displayOffset_ = 0;
    afterLinesDropped();
    allDirty_ = true;
}

// ---- reports ----

void Emulator::queueReport(Report report) {
    // A flood of title changes keeps only the newest one waiting.
    if (std::holds_alternative<report::Title>(report) && !reports_.empty() &&
        std::holds_alternative<report::Title>(reports_.back())) {
        reports_.back() = std::move(report);
        return;
    }
    reports_.push_back(std::move(report));
}

void Emulator::reply(std::string bytes) {
    // A program that floods queries without reading the answers cannot grow this without bound.
    if (queuedReplyBytes_ + bytes.size() > maxQueuedReplyBytes)
        return;
    queuedReplyBytes_ += bytes.size();
    if (!reports_.empty()) {
        if (auto* last = std::get_if<report::Send>(&reports_.back()); last && last->kind == SendKind::reply) {
            last->bytes += bytes;
            return;
        }
    }
    reports_.push_back(report::Send{std::move(bytes), SendKind::reply});
}

std::vector<Report> Emulator::takeReports() {
    queuedReplyBytes_ = 0;
    queuedBells_ = 0;
    return std::exchange(reports_, {});
}

std::size_t Emulator::memoryBytes() const {
    std::size_t total = sizeof(*this);
    total += std::size_t(normal_.grid.rows() + alternate_.grid.rows()) *
             (sizeof(Row) + std::size_t(columns_) * sizeof(Cell));
    total += tabStops_.capacity() / 8;
    total += scrollback_.memoryBytes();
    return total;
}

} // namespace ravlen::vt
