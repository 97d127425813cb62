#pragma once
// The runs of a plain row: the attributes of what was appended to it, kept as it is written.

#include "TerminalEngine/Grid.h"

#include <cstring>

namespace ravlen::vt {

// Pens compare as their sixteen bytes (a cell has no padding).
inline bool samePen(const Cell& a, const Cell& b) { return std::memcmp(&a, &b, sizeof(Cell)) == 0; }

// Adds `cells` cells in `pen` to the end of a plain row's runs.
inline void addRunCells(Row& row, const Cell& pen, std::size_t cells) {
    if (cells == 0) return;
    if (samePen(row.plainPen, pen) && !row.runs.empty()) {
        row.runs.back().cells = std::uint16_t(row.runs.back().cells + cells);
    } else {
        row.runs.push_back(AttributeRun::of(pen, cells));
        row.plainPen = pen;
    }
}

// The last `cells` cells of a plain row's runs now have `character`'s attributes (a combining mark
// changed its extra).
inline void splitLastRun(Row& row, const Cell& character, std::size_t cells) {
    AttributeRun& last = row.runs.back();
    last.cells = std::uint16_t(last.cells - cells);
    if (last.cells == 0) {
        row.runs.pop_back();
        row.plainPen = Cell{.flags = 0xFFFF}; // a pen no write uses: the next cells start a run
        if (!row.runs.empty()) {
            const AttributeRun& before = row.runs.back();
            row.plainPen = Cell{.foreground = Color::fromBits(before.foreground),
                                .background = Color::fromBits(before.background),
                                .flags = before.flags,
                                .extra = before.extra};
        }
    }
    Cell pen = character;
    pen.codepoint = 0;
    pen.flags = std::uint16_t(pen.flags & CellFlag::styleMask);
    addRunCells(row, pen, cells);
}
} // namespace ravlen::vt
