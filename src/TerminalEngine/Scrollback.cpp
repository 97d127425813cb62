#include "TerminalEngine/Scrollback.h"

#include "TerminalEngine/CharWidth.h"

#include <cstring>

namespace ravlen::vt {

namespace {

struct Run {
    std::uint16_t cells;
    std::uint16_t flags;
    std::uint16_t extra;
    std::uint16_t reserved;
    std::uint32_t foreground;
    std::uint32_t background;
};
static_assert(sizeof(Run) == 16);

constexpr std::uint16_t widthBits = CellFlag::wide | CellFlag::wideTrailer;

bool isDefaultBlank(const Cell& cell) {
    return (cell.codepoint == 0 || cell.codepoint == ' ') && cell.flags == 0 && cell.extra == 0 &&
           cell.foreground.isDefault() && cell.background.isDefault();
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

// The text was written by appendUtf8, so it is well formed.
char32_t nextScalar(const std::uint8_t*& p) {
    const std::uint8_t lead = *p++;
    if (lead < 0x80) return lead;
    if (lead < 0xE0) return char32_t(((lead & 0x1F) << 6) | (*p++ & 0x3F));
    if (lead < 0xF0) {
        char32_t cp = char32_t((lead & 0x0F) << 12);
        cp |= char32_t((*p++ & 0x3F) << 6);
        return cp | (*p++ & 0x3F);
    }
    char32_t cp = char32_t((lead & 0x07) << 18);
    cp |= char32_t((*p++ & 0x3F) << 12);
    cp |= char32_t((*p++ & 0x3F) << 6);
    return cp | (*p++ & 0x3F);
}

} // namespace

CompactLine CompactLine::encode(const Row& row) {
    // Scratch buffers reused across lines: every line pushed into the scrollback passes here.
    thread_local std::vector<Run> runs;
    thread_local std::string text;
    runs.clear();
    text.clear();

    const auto& cells = row.cells;
    std::size_t count = cells.size();
    if (!row.wrapped) {
        while (count > 0 && isDefaultBlank(cells[count - 1])) --count;
    }
    Run current{};
    bool open = false;
    for (std::size_t i = 0; i < count; ++i) {
        const Cell& cell = cells[i];
        // A trailer always belongs to the run of the wide character before it.
        if ((cell.flags & CellFlag::wideTrailer) && open) {
            ++current.cells;
            continue;
        }
        const std::uint16_t flags = cell.flags & std::uint16_t(~widthBits);
        if (open && current.flags == flags && current.extra == cell.extra &&
            current.foreground == cell.foreground.bits() && current.background == cell.background.bits()) {
            ++current.cells;
        } else {
            if (open) runs.push_back(current);
            current = Run{1, flags, cell.extra, 0, cell.foreground.bits(), cell.background.bits()};
            open = true;
        }
        if (cell.flags & CellFlag::wideTrailer) continue;
        appendUtf8(text, cell.codepoint);
    }
    if (open) runs.push_back(current);

    CompactLine line;
    line.runCount = std::uint16_t(runs.size());
    line.textBytes = std::uint32_t(text.size());
    line.cellCount = std::uint16_t(count);
    line.wrapped = row.wrapped;
    const std::size_t bytes = runs.size() * sizeof(Run) + text.size();
    if (bytes > 0) {
        line.data = std::make_unique_for_overwrite<std::uint8_t[]>(bytes);
        std::memcpy(line.data.get(), runs.data(), runs.size() * sizeof(Run));
        std::memcpy(line.data.get() + runs.size() * sizeof(Run), text.data(), text.size());
    }
    return line;
}

void CompactLine::decode(std::vector<Cell>& out, int columns) const {
    out.assign(std::size_t(columns), Cell{});
    if (!data) return;
    const std::uint8_t* text = data.get() + std::size_t(runCount) * sizeof(Run);
    const std::uint8_t* textEnd = text + textBytes;
    int column = 0;
    for (std::uint16_t r = 0; r < runCount && column < columns; ++r) {
        Run run;
        std::memcpy(&run, data.get() + std::size_t(r) * sizeof(Run), sizeof(Run));
        Cell pen;
        pen.flags = run.flags;
        pen.extra = run.extra;
        pen.foreground = Color::fromBits(run.foreground);
        pen.background = Color::fromBits(run.background);
        int remaining = run.cells;
        while (remaining > 0 && column < columns && text < textEnd) {
            Cell cell = pen;
            cell.codepoint = nextScalar(text);
            --remaining;
            if (cell.codepoint >= 0x1100 && remaining > 0 && column + 1 < columns && charWidth(cell.codepoint) == 2) {
                cell.flags |= CellFlag::wide;
                out[std::size_t(column++)] = cell;
                cell.flags = std::uint16_t((cell.flags & ~CellFlag::wide) | CellFlag::wideTrailer);
                cell.codepoint = 0;
                --remaining;
            }
            out[std::size_t(column++)] = cell;
        }
    }
}

std::size_t CompactLine::memoryBytes() const {
    return sizeof(CompactLine) + std::size_t(runCount) * sizeof(Run) + textBytes;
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
    push(CompactLine::encode(row));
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
    for (const CompactLine& line : lines_) total += line.memoryBytes();
    return total;
}

} // namespace ravlen::vt
