#pragma once
// One view row as copied out of the engine under its lock: the cells and everything drawn over them.
// Painting works on these copies, so the engine lock is held only for the copy, never for drawing.

#include "TerminalEngine/Cell.h"
#include "TerminalEngine/TextTypes.h"

#include <optional>
#include <utility>
#include <vector>

namespace ravlen {

struct RowSnapshot {
    std::vector<vt::Cell> cells;
    // The extras of cells whose `extra` is set, by column (combining marks, underline colour, link id).
    std::vector<std::pair<int, vt::CellExtra>> extras;
    std::optional<vt::ColumnSpan> selection;
    std::optional<vt::ColumnSpan> searchMatch;
    std::optional<vt::ColumnSpan> hoveredLink;

    bool operator==(const RowSnapshot&) const = default;

    const vt::CellExtra* extraAt(int column) const {
        for (const auto& [at, extra] : extras) {
            if (at == column)
                return &extra;
        }
        return nullptr;
    }
};

} // namespace ravlen
