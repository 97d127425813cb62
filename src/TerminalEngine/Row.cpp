/*
 * Keeps a row's cells in step with its compact text and runs. Clearing only resets the compact
 * form and notes how far old cells reach; updateCells() later decodes the text and blanks the
 * rest. Resizing gives up the compact form, while the last two methods work on its tail.
 */
#include "TerminalEngine/Row.h"

#include "TerminalEngine/CellText.h"
#include "TerminalEngine/CharWidth.h"

namespace ravlen::vt {

Row::Row(std::size_t columns) : cells_(columns), used_(0), plain_(true), text_(4 * columns, 0) {}

void Row::clearToPlain() {
    // A row already stale keeps its leftoverEnd_: if the cells hold 80 old columns and only 5 were
    // appended since, taking 5 now would let the other 75 reappear.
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
    if (text_.size() != 4 * cells_.size())
        text_.assign(4 * cells_.size(), 0);
}

void Row::updateCells() const {
    std::size_t written = 0;
    if (plain_ && used_ > 0) {
        written = decodeCells(reinterpret_cast<const std::uint8_t*>(runs_.data()), runs_.size(),
                              reinterpret_cast<const std::uint8_t*>(text_.data()), textBytes_, cells_.data(),
                              cells_.size());
    }
    // Covers old cells beyond the new text: with 5 cells decoded and leftoverEnd_ at 80, cells 5
    // to 79 are zeroed.
    const std::size_t end = std::max<std::size_t>(leftoverEnd_, usedCells());
    if (end > written) {
        std::memset(static_cast<void*>(cells_.data() + written), 0, (end - written) * sizeof(Cell));
    }
    leftoverEnd_ = 0;
    stale_ = false;
}

void Row::fitTo(std::size_t columns) {
    leavePlain(); // the text no longer matches the width
    cells_.resize(columns, Cell{});
    // A cut can separate a wide character from its trailer; the half left in the last column
    // becomes a blank that keeps its background.
    if (!cells_.empty() && (cells_.back().flags & CellFlag::wide)) {
        cells_.back() = Cell{.background = cells_.back().background};
    }
    dirty = true;
}

void Row::setLastCellsExtra(std::uint16_t extra, std::size_t cells) {
    // Copied because the runs change below. The row needs a run of at least `cells` cells: taking
    // 1 from a run of 5 leaves runs of 4 and 1.
    const AttributeRun last = runs_.back();
    runs_.back().cells = std::uint16_t(last.cells - cells);
    if (runs_.back().cells == 0) {
        runs_.pop_back();
        plainPen_ = Cell{.flags = 0xFFFF}; // a pen no write uses: the next cells start a run
        if (!runs_.empty()) {
            const AttributeRun& before = runs_.back();
            // Restoring the earlier run's pen lets addRunCells() merge into it when the attributes
            // match, so neighbouring runs still differ.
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
    // Steps back over UTF-8 continuation bytes to reach the lead byte.
    while (start > 0 && (text[start - 1] & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return 1;
    --start;
    const std::uint8_t lead = text[start];
    if (lead < 0x80)
        return 1;
    // The lead byte's length decides which bits it contributes: E4 BD A0 gives 4, then 13D, then
    // 4F60.
    char32_t codepoint = lead & (lead >= 0xF0 ? 0x07 : lead >= 0xE0 ? 0x0F : 0x1F);
    for (std::size_t i = start + 1; i < textBytes_; ++i)
        codepoint = (codepoint << 6) | (text[i] & 0x3F);
    return charWidth(codepoint) == 2 ? 2 : 1;
}

} // namespace ravlen::vt
