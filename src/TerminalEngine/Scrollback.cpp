#include "TerminalEngine/Scrollback.h"

#include "TerminalEngine/CellText.h"
#include "TerminalEngine/SimdKernels.h"

#include <cstring>

namespace ravlen::vt {

namespace {

using Run = AttributeRun;

bool isDefaultBlank(const Cell& cell) {
    return (cell.codepoint == 0 || cell.codepoint == ' ') && cell.flags == 0 && cell.extra == 0 &&
           cell.foreground.isDefault() && cell.background.isDefault();
}

std::unique_ptr<std::uint8_t[]> acquire(LineBufferPool* pool, std::size_t bytes, std::uint32_t& capacity) {
    if (pool)
        return pool->take(bytes, capacity);
    capacity = std::uint32_t((bytes + 31) & ~std::size_t(31));
    return std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
}

CompactLine finish(const Row& row, std::size_t count, const std::vector<Run>& runs, const std::uint8_t* text,
                   std::size_t textBytes, LineBufferPool* pool) {
    CompactLine line;
    line.runCount = std::uint16_t(runs.size());
    line.textBytes = std::uint32_t(textBytes);
    line.cellCount = std::uint16_t(count);
    line.wrapped = row.wrapped;
    const std::size_t bytes = runs.size() * sizeof(Run) + textBytes;
    if (bytes > 0) {
        line.data = acquire(pool, bytes, line.capacity);
        std::memcpy(line.data.get(), runs.data(), runs.size() * sizeof(Run));
        std::memcpy(line.data.get() + runs.size() * sizeof(Run), text, textBytes);
    }
    return line;
}

} // namespace

CompactLine CompactLine::encode(const Row& row, LineBufferPool* pool) {
    const bool wholeRow = !row.wrapped || row.usedCells() == row.columns();
    const std::optional<Row::CompactText> plain = wholeRow ? row.compactText(!row.wrapped) : std::nullopt;
    if (plain) {
        // The row's own runs and text, copied straight into the line's buffer.
        CompactLine line;
        line.cellCount = std::uint16_t(plain->cells);
        line.wrapped = row.wrapped;
        if (plain->cells == 0)
            return line;
        const std::size_t runCount = plain->runs.size() + (plain->last.cells > 0 ? 1 : 0);
        line.runCount = std::uint16_t(runCount);
        line.textBytes = std::uint32_t(plain->text.size());
        line.data = acquire(pool, runCount * sizeof(Run) + plain->text.size(), line.capacity);
        std::uint8_t* out = line.data.get();
        if (!plain->runs.empty())
            std::memcpy(out, plain->runs.data(), plain->runs.size() * sizeof(Run));
        if (plain->last.cells > 0) {
            std::memcpy(out + plain->runs.size() * sizeof(Run), &plain->last, sizeof(Run));
        }
        std::memcpy(out + runCount * sizeof(Run), plain->text.data(), plain->text.size());
        return line;
    }

    // Scratch buffers reused across lines.
    thread_local std::vector<Run> runs;
    thread_local std::vector<std::uint8_t> text;
    runs.clear();
    const Cell* cells = row.cells().data();
    std::size_t count = row.wrapped ? row.columns() : row.usedCells();
    if (!row.wrapped) {
        while (count > 0 && isDefaultBlank(cells[count - 1]))
            --count;
    }
    if (text.size() < count * 4)
        text.resize(count * 4);
    std::uint8_t* out = text.data();

    std::size_t i = 0;
    while (i < count) {
        const Cell& first = cells[i];
        const std::size_t j = kernels::active::appendRun(cells, i, count, out);
        runs.push_back(Run{std::uint16_t(j - i), std::uint16_t(first.flags & ~CellFlag::widthMask),
                           first.extra, 0, first.foreground.bits(), first.background.bits()});
        i = j;
    }

    return finish(row, count, runs, text.data(), std::size_t(out - text.data()), pool);
}

void CompactLine::decode(std::vector<Cell>& out, int columns) const {
    out.assign(std::size_t(columns), Cell{});
    if (!data)
        return;
    decodeCells(data.get(), runCount, data.get() + std::size_t(runCount) * sizeof(Run), textBytes, out.data(),
                std::size_t(columns));
}

std::size_t CompactLine::memoryBytes() const {
    return sizeof(CompactLine) + capacity;
}

void Scrollback::setLimit(int limit) {
    limit_ = limit < 0 ? 0 : limit;
    dropOverflow();
}

void Scrollback::push(const Row& row) {
    if (limit_ == 0) {
        ++dropped_;
        return;
    }
    if (int(lines_.size()) >= limit_) {
        // Full: the oldest line goes, and its buffer waits for the new ones.
        CompactLine& oldest = lines_.front();
        pool_.give(std::move(oldest.data), oldest.capacity);
        lines_.pop_front();
        ++dropped_;
    }
    lines_.push_back(CompactLine::encode(row, &pool_));
}

std::unique_ptr<std::uint8_t[]> LineBufferPool::take(std::size_t bytes, std::uint32_t& capacity) {
    for (int slot = 0; slot < count_; ++slot) {
        const std::uint32_t size = capacities_[std::size_t(slot)];
        if (size >= bytes && size <= bytes + 256) {
            capacity = size;
            std::unique_ptr<std::uint8_t[]> buffer = std::move(buffers_[std::size_t(slot)]);
            --count_;
            buffers_[std::size_t(slot)] = std::move(buffers_[std::size_t(count_)]);
            capacities_[std::size_t(slot)] = capacities_[std::size_t(count_)];
            return buffer;
        }
    }
    // Rounded up so the buffer fits the similar lines that may reuse it.
    capacity = std::uint32_t((bytes + 31) & ~std::size_t(31));
    return std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
}

void LineBufferPool::give(std::unique_ptr<std::uint8_t[]> buffer, std::uint32_t capacity) {
    if (!buffer)
        return;
    int slot = count_;
    if (count_ < slots) {
        ++count_;
    } else {
        slot = next_;
        next_ = (next_ + 1) % slots;
    }
    buffers_[std::size_t(slot)] = std::move(buffer);
    capacities_[std::size_t(slot)] = capacity;
}

void Scrollback::push(CompactLine line) {
    lines_.push_back(std::move(line));
    dropOverflow();
}

CompactLine Scrollback::popNewest() {
    CompactLine line = std::move(lines_.back());
    lines_.pop_back();
    return line;
}

void Scrollback::clear() {
    dropped_ += std::int64_t(lines_.size());
    lines_.clear();
    lines_.shrink_to_fit();
}

void Scrollback::dropOverflow() {
    while (int(lines_.size()) > limit_) {
        lines_.pop_front();
        ++dropped_;
    }
}

std::size_t Scrollback::memoryBytes() const {
    std::size_t total = 0;
    for (const CompactLine& line : lines_)
        total += line.memoryBytes();
    return total;
}

} // namespace ravlen::vt
