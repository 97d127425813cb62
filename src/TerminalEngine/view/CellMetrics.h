#pragma once
// The size of one terminal cell in a font, and where the baseline and the lines drawn through it sit.

#include <QFont>

namespace ravlen {

struct CellMetrics {
    int width = 1;
    int height = 1;
    int baseline = 1;        // from the top of the cell
    int underlineOffset = 1; // from the top of the cell to the top of the underline
    int strikeOffset = 1;    // from the top of the cell to the top of the strike-through line
    int lineThickness = 1;
    // Glyphs are narrowed by this much when the font's advance was rounded down to the cell width, so
    // they stay inside their cell.
    qreal glyphScale = 1.0;

    bool operator==(const CellMetrics&) const = default;

    static CellMetrics measure(const QFont& font);
};

} // namespace ravlen
