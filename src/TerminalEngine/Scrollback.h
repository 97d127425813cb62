#pragma once
// Lines that scrolled off the top of the normal screen, stored compactly: the line's text as UTF-8
// plus runs of equal attributes, each run only what differs from the one before, in one allocation
// per line. A 100-column line with a colour change every few cells costs under two hundred bytes
// instead of 1,600 for its cells, and a short line costs little more than its text.

#include "TerminalEngine/Grid.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ravlen::vt {

// Buffers of lines that left the scrollback, kept for the next lines of about their size: a full
// scrollback then takes in a line per line feed without going to the allocator.
class LineBufferPool {
public:
    // A buffer of at least `bytes`; `capacity` tells its real size.
    std::unique_ptr<std::uint8_t[]> take(std::size_t bytes, std::uint32_t& capacity);
    void give(std::unique_ptr<std::uint8_t[]> buffer, std::uint32_t capacity);

private:
    static constexpr int slots = 16;
    std::array<std::unique_ptr<std::uint8_t[]>, slots> buffers_;
    std::array<std::uint32_t, slots> capacities_{};
    int count_ = 0;
    int next_ = 0; // the slot a full pool gives up next
};

struct CompactLine {
    std::unique_ptr<std::uint8_t[]> data; // runBytes of packed runs, then textBytes of UTF-8
    std::uint32_t textBytes = 0;
    std::uint32_t capacity = 0; // bytes allocated for data (lines reuse the buffers of dropped ones)
    // At most 2048 runs of at most 14 bytes: a row is never wider than 2048 cells.
    std::uint16_t runBytes = 0;
    std::uint16_t cellCount = 0; // cells stored; the rest of the row is blank
    bool wrapped = false;

    // Encodes the first `columns` cells of a row; trailing default blanks of an unwrapped line are
    // left out.
    // Buffers come from `pool` when one is given.
    static CompactLine encode(const Row& row, LineBufferPool* pool = nullptr);
    // Exactly `columns` cells; cells past the stored ones are blank.
    void decode(std::vector<Cell>& out, int columns) const;
    std::size_t memoryBytes() const;

    // Visits (and lets the visitor rewrite) every extra id the line stores.
    void forEachExtra(const std::function<void(std::uint16_t&)>& visit);
};

class Scrollback {
public:
    explicit Scrollback(int limit) : limit_(limit) {}

    int size() const { return int(lines_.size()); }
    int limit() const { return limit_; }
    // Keeps the newest lines.
    void setLimit(int limit);
    void push(const Row& row);
    void push(CompactLine line);
    CompactLine popNewest();
    void clear();

    const CompactLine& line(int index) const { return lines_[std::size_t(index)]; }
    void decode(int index, std::vector<Cell>& out, int columns) const { line(index).decode(out, columns); }
    bool wrapped(int index) const { return lines_[std::size_t(index)].wrapped; }

    // Lines ever dropped from the top: buffer line numbers stay stable while lines come and go.
    std::int64_t droppedCount() const { return dropped_; }
    void addDropped(std::int64_t count) { dropped_ += count; }

    std::deque<CompactLine>& lines() { return lines_; }
    std::size_t memoryBytes() const;

private:
    void dropOverflow();
    std::deque<CompactLine> lines_;
    LineBufferPool pool_;
    int limit_;
    std::int64_t dropped_ = 0;
};

} // namespace ravlen::vt
