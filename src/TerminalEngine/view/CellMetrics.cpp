#include "TerminalEngine/view/CellMetrics.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace ravlen {

CellMetrics CellMetrics::measure(const QFont& font) {
    const QFontMetricsF metrics(font);
    CellMetrics cell;
    // Whole pixels: fractional advances would make columns drift and leave seams between background runs.
    // The nearest one sets text as wide as the font means it (an advance of 9.02 gives 9, not 10); when that
    // rounds down, glyphs are narrowed by the fraction so none reaches into the next cell.
    const qreal advance = metrics.horizontalAdvance(QLatin1Char('M'));
    cell.width = std::max(1, static_cast<int>(std::lround(advance)));
    // A twentieth of a pixel to spare keeps the antialiased edge of a glyph as wide as its advance
    // (an underscore) off the neighbour.
    if (advance > cell.width + 0.01)
        cell.glyphScale = (cell.width - 0.05) / advance;
    const int ascent = static_cast<int>(std::ceil(metrics.ascent()));
    const int descent = static_cast<int>(std::ceil(metrics.descent()));
    cell.height = std::max(1, ascent + descent);
    cell.baseline = ascent;
    cell.lineThickness = std::max(1, static_cast<int>(std::lround(metrics.lineWidth())));
    cell.underlineOffset = std::clamp(ascent + static_cast<int>(std::lround(metrics.underlinePos())), 0,
                                      cell.height - cell.lineThickness);
    cell.strikeOffset = std::clamp(ascent - static_cast<int>(std::lround(metrics.strikeOutPos())), 0,
                                   cell.height - cell.lineThickness);
    return cell;
}

} // namespace ravlen
