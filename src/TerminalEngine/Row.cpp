#include "TerminalEngine/Row.h"

#include "TerminalEngine/CellText.h"
#include "TerminalEngine/CharWidth.h"

namespace ravlen::vt {

Row::Row(std::size_t columns) : cells_(columns), used_(0), plain_(true), text_(4 * columns, 0) {}

void Row::clearToPlain() {
    if (!stale_) {
        // What the cells hold now is left over once the row is empty.
        leftoverEnd_ = std::uint16_t(usedCells());
        stale_ = leftoverEnd_ > 0;
    }
    used_ = 0;
    plain_ = true;
    plainPen_ = Cell{};
    runs_.clear();
    textBytes_ = 0;
    if (text_.size() != 4 * cells_.size()) text_.assign(4 * cells_.size(), 0);
}

void Row::updateCells() const {
    std::size_t written = 0;
    if (plain_ && used_ > 0) {
        written = decodeCells(reinterpret_cast<const std::uint8_t*>(runs_.data()), runs_.size(),
                              reinterpret_cast<const std::uint8_t*>(text_.data()), textBytes_, cells_.data(),
                              cells_.size());
    }
    const std::size_t end = std::max<std::size_t>(leftoverEnd_, usedCells());
    if (end > written) std::memset(static_cast<void*>(cells_.data() + written), 0, (end - written) * sizeof(Cell));
    leftoverEnd_ = 0;
    stale_ = false;
}

void Row::fitTo(std::size_t columns) {
    leavePlain(); // the text no longer matches the width
    cells_.resize(columns, Cell{});
    if (!cells_.empty() && (cells_.back().flags & CellFlag::wide)) cells_.back() = Cell{.background = cells_.back().background};
    dirty = true;
}

void Row::settleAppend(const std::uint8_t* end, const Cell& pen, std::size_t cells, std::size_t column) {
    addRunCells(pen, cells);
    textBytes_ = std::uint32_t(end - reinterpret_cast<const std::uint8_t*>(text_.data()));
    markUsed(int(column));
    cellsFollowText();
}

void Row::setLastCellsExtra(std::uint16_t extra, std::size_t cells) {
    const AttributeRun last = runs_.back();
    runs_.back().cells = std::uint16_t(last.cells - cells);
    if (runs_.back().cells == 0) {
        runs_.pop_back();
        plainPen_ = Cell{.flags = 0xFFFF}; // a pen no write uses: the next cells start a run
        if (!runs_.empty()) {
            const AttributeRun& before = runs_.back();
            plainPen_ = Cell{.foreground = Color::fromBits(before.foreground),
                             .background = Color::fromBits(before.background),
                             .flags = before.flags,
                             .extra = before.extra};
        }
    }
    addRunCells(Cell{.foreground = Color::fromBits(last.foreground),
                     .background = Color::fromBits(last.background),
                     .flags = std::uint16_t(last.flags & CellFlag::styleMask),
                     .extra = extra},
                cells);
}

int Row::lastCharacterWidth() const {
    const auto* text = reinterpret_cast<const std::uint8_t*>(text_.data());
    std::size_t start = textBytes_;
    while (start > 0 && (text[start - 1] & 0xC0) == 0x80) --start;
    if (start == 0) return 1;
    --start;
    const std::uint8_t lead = text[start];
    if (lead < 0x80) return 1;
    char32_t codepoint = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
    for (std::size_t i = start + 1; i < textBytes_; ++i) codepoint = (codepoint << 6) | (text[i] & 0x3F);
    return charWidth(codepoint) == 2 ? 2 : 1;
}

bool Row::writePlainAscii(const char* text, std::size_t column, std::size_t count, const Cell& pen) {
    if (!plain_) return false;
    const std::size_t used = used_;
    const std::size_t after = column + count;
    if (textBytes_ + count > text_.size()) return false;
    // None of these meets a wide character. An empty row's blanks before the text are default
    // whatever the pen, but only a default pen's run may take them in.
    if (used == 0 && (column == 0 || pen == Cell{})) {
        plainPen_ = pen;
        runs_.clear();
        runs_.push_back(AttributeRun::of(pen, after));
        if (column > 0) std::memset(text_.data(), 0, column);
        std::memcpy(text_.data() + column, text, count);
        textBytes_ = std::uint32_t(after);
    } else if (column == used) {
        if (count <= 16) {
            detail::copyShort(text_.data() + textBytes_, text, count);
        } else {
            std::memcpy(text_.data() + textBytes_, text, count);
        }
        textBytes_ += std::uint32_t(count);
        addRunCells(pen, count);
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

std::optional<Row::CompactText> Row::compactText(bool trimBlanks) const {
    if (!plain_ || runs_.empty()) return std::nullopt;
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
