#include "TerminalEngine/Scrollback.h"

#include "TerminalEngine/CellText.h"
#include "TerminalEngine/SimdKernels.h"

#include <cstring>

namespace ravlen::vt {

namespace {

using Run = AttributeRun;

// A stored run is a header byte, its cell count unless the header holds it, then what differs from the
// run before it (the first from the default pen):
//   bits 0-1  foreground: 0 as before, 1 default, 2 indexed (its index follows), 3 rgb (three bytes)
//   bits 2-3  background, the same way
//   bit  4    flags and extra follow, two bytes each
//   bits 5-7  cells 1-7; 0 when the count follows as a LEB128 number
// A run of coloured words is then three bytes instead of sixteen.
constexpr std::size_t maxPackedRun = 1 + 3 + 3 + 3 + 4;

enum ColourMode : std::uint8_t { sameColour = 0, defaultColour = 1, indexedColour = 2, rgbColour = 3 };

std::uint8_t* packColour(std::uint8_t* out, std::uint32_t bits, std::uint32_t before, std::uint8_t& header,
                         int shift) {
    if (bits == before)
        return out;
    switch (Color::fromBits(bits).kind()) {
    case Color::Kind::defaultColor:
        header |= std::uint8_t(defaultColour << shift);
        return out;
    case Color::Kind::indexed:
        header |= std::uint8_t(indexedColour << shift);
        *out++ = std::uint8_t(bits);
        return out;
    case Color::Kind::rgb:
        break;
    }
    header |= std::uint8_t(rgbColour << shift);
    *out++ = std::uint8_t(bits >> 16);
    *out++ = std::uint8_t(bits >> 8);
    *out++ = std::uint8_t(bits);
    return out;
}

std::uint32_t unpackColour(const std::uint8_t*& in, int mode, std::uint32_t before) {
    switch (mode) {
    case defaultColour:
        return Color{}.bits();
    case indexedColour:
        return Color::indexed(*in++).bits();
    case rgbColour: {
        const Color colour = Color::rgb(in[0], in[1], in[2]);
        in += 3;
        return colour.bits();
    }
    default:
        return before;
    }
}

// Appends `run` packed against `before` to `out`.
void packRun(std::vector<std::uint8_t>& out, const Run& run, const Run& before) {
    std::uint8_t bytes[maxPackedRun];
    std::uint8_t header = 0;
    std::uint8_t* at = bytes + 1;
    if (run.cells >= 1 && run.cells <= 7) {
        header = std::uint8_t(run.cells << 5);
    } else {
        for (std::uint32_t cells = run.cells;; cells >>= 7) {
            *at++ = std::uint8_t((cells & 0x7F) | (cells > 0x7F ? 0x80 : 0));
            if (cells <= 0x7F)
                break;
        }
    }
    at = packColour(at, run.foreground, before.foreground, header, 0);
    at = packColour(at, run.background, before.background, header, 2);
    if (run.flags != before.flags || run.extra != before.extra) {
        header |= 1u << 4;
        std::memcpy(at, &run.flags, 2);
        std::memcpy(at + 2, &run.extra, 2);
        at += 4;
    }
    bytes[0] = header;
    out.insert(out.end(), bytes, at);
}

// Reads the run at `in` (left past it) onto `run`, which holds the run before it. Returns where the run
// stores its extra, or null when it carries the one before.
const std::uint8_t* unpackRun(const std::uint8_t*& in, Run& run) {
    const std::uint8_t header = *in++;
    if (header >> 5) {
        run.cells = std::uint16_t(header >> 5);
    } else {
        std::uint32_t cells = 0;
        for (int shift = 0;; shift += 7) {
            const std::uint8_t byte = *in++;
            cells |= std::uint32_t(byte & 0x7F) << shift;
            if (!(byte & 0x80))
                break;
        }
        run.cells = std::uint16_t(cells);
    }
    run.foreground = unpackColour(in, header & 3, run.foreground);
    run.background = unpackColour(in, (header >> 2) & 3, run.background);
    if (!(header & (1u << 4)))
        return nullptr;
    std::memcpy(&run.flags, in, 2);
    std::memcpy(&run.extra, in + 2, 2);
    in += 4;
    return in - 2;
}

bool isDefaultBlank(const Cell& cell) {
    return (cell.codepoint == 0 || cell.codepoint == ' ') && cell.flags == 0 && cell.extra == 0 &&
           cell.foreground.isDefault() && cell.background.isDefault();
}

// Rounded up to what the allocator hands out anyway (glibc's chunks are 16-byte steps with 8 bytes of
// their own), so that no byte of a line's chunk is wasted and similar lines can reuse it.
std::uint32_t allocationSize(std::size_t bytes) {
    return std::uint32_t(((bytes + 8 + 15) & ~std::size_t(15)) - 8);
}

std::unique_ptr<std::uint8_t[]> acquire(LineBufferPool* pool, std::size_t bytes, std::uint32_t& capacity) {
    if (pool)
        return pool->take(bytes, capacity);
    capacity = allocationSize(bytes);
    return std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
}

// The line of `runs` (packed) and `text`.
CompactLine finish(const Row& row, std::size_t cells, const std::vector<std::uint8_t>& runs, const void* text,
                   std::size_t textBytes, LineBufferPool* pool) {
    CompactLine line;
    line.cellCount = std::uint16_t(cells);
    line.wrapped = row.wrapped;
    line.runBytes = std::uint16_t(runs.size());
    line.textBytes = std::uint32_t(textBytes);
    const std::size_t bytes = runs.size() + textBytes;
    if (bytes > 0) {
        line.data = acquire(pool, bytes, line.capacity);
        std::memcpy(line.data.get(), runs.data(), runs.size());
        std::memcpy(line.data.get() + runs.size(), text, textBytes);
    }
    return line;
}

} // namespace

CompactLine CompactLine::encode(const Row& row, LineBufferPool* pool) {
    // Scratch buffers reused across lines.
    thread_local std::vector<std::uint8_t> packed;
    thread_local std::vector<std::uint8_t> text;
    packed.clear();
    Run before{};
    const bool wholeRow = !row.wrapped || row.usedCells() == row.columns();
    if (const std::optional<Row::CompactText> plain =
            wholeRow ? row.compactText(!row.wrapped) : std::nullopt) {
        // The row's own runs and text.
        if (plain->cells == 0)
            return finish(row, 0, packed, nullptr, 0, pool);
        for (const Run& run : plain->runs)
            packRun(packed, run, before), before = run;
        if (plain->last.cells > 0)
            packRun(packed, plain->last, before);
        return finish(row, plain->cells, packed, plain->text.data(), plain->text.size(), pool);
    }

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
        const Run run{std::uint16_t(j - i),
                      std::uint16_t(first.flags & ~CellFlag::widthMask),
                      first.extra,
                      0,
                      first.foreground.bits(),
                      first.background.bits()};
        packRun(packed, run, before);
        before = run;
        i = j;
    }
    return finish(row, count, packed, text.data(), std::size_t(out - text.data()), pool);
}

void CompactLine::decode(std::vector<Cell>& out, int columns) const {
    out.assign(std::size_t(columns), Cell{});
    if (!data)
        return;
    const std::uint8_t* runs = data.get();
    const std::uint8_t* const runsEnd = runs + runBytes;
    const std::uint8_t* text = runsEnd;
    const std::uint8_t* const textEnd = text + textBytes;
    Run run{};
    std::size_t column = 0;
    while (runs < runsEnd && column < std::size_t(columns)) {
        unpackRun(runs, run);
        const Cell pen{.foreground = Color::fromBits(run.foreground),
                       .background = Color::fromBits(run.background),
                       .flags = run.flags,
                       .extra = run.extra};
        column = decodeRun(pen, run.cells, text, textEnd, out.data(), column, std::size_t(columns));
    }
}

void CompactLine::forEachExtra(const std::function<void(std::uint16_t&)>& visit) {
    if (!data)
        return;
    std::uint8_t* const bytes = data.get();
    const std::uint8_t* runs = bytes;
    const std::uint8_t* const runsEnd = runs + runBytes;
    Run run{};
    while (runs < runsEnd) {
        const std::uint8_t* stored = unpackRun(runs, run);
        if (!stored)
            continue;
        // Runs after this one that store no extra of their own carry this one.
        std::uint16_t id = run.extra;
        visit(id);
        std::memcpy(bytes + (stored - bytes), &id, sizeof id);
    }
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
    capacity = allocationSize(bytes);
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
