#pragma once
// Emoji sequences as the screen holds them, cell by cell, and as they are drawn: one shaped glyph.
//
// The engine gives every character its own cells, as the program that printed it counts columns: a
// thumb with a skin tone is two wide cells, a family joined by zero-width joiners one wide cell per
// person, a flag two regional indicators. Drawn cell by cell they come out as their pieces, so the
// renderer joins such cells back into one cluster and draws it over all of them.

#include "TerminalEngine/view/RowSnapshot.h"

#include <string>
#include <string_view>

namespace ravlen {

struct CellCluster {
    std::u32string text; // the first cell's character and marks, then every joined cell's
    int cellsWide = 1;   // from the first cell to the end of the last joined one
    bool emoji = false;  // drawn from the colour emoji font
};

// Whether a cell may begin more than its own plain glyph: it has marks, or it is an emoji or a
// regional indicator. A cheap test for every cell of every frame.
inline bool mayBeginCluster(const vt::Cell& cell, const vt::CellExtra* extra) {
    // Regional indicators, emoji modifiers and most emoji lie at or above the first regional indicator.
    return (extra && !extra->combining.empty()) || cell.codepoint >= 0x1F1E6;
}

// The cluster that begins at `column`.
CellCluster clusterAt(const RowSnapshot& row, int column);

// Whether `cluster` asks for emoji presentation: a variation selector 16, a skin tone, a joined
// sequence or flag, or a pictograph that is wide by default (`baseWidth` is the engine's width of it).
bool presentsAsEmoji(std::u32string_view cluster, int baseWidth);

} // namespace ravlen
