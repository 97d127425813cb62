#include "TerminalEngine/view/CellMetrics.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

namespace ravlen {

CellMetrics CellMetrics::measure(const QFont& font) {
    const QFontMetricsF metrics(font);
    CellMetrics cell;
    // Whole pixels: fractional advances would make columns drift and leave seams between background runs.
    // A tiny tolerance keeps an advance of 8.0000001 from becoming 9.
    cell.width = std::max(1, static_cast<int>(std::ceil(metrics.horizontalAdvance(QLatin1Char('M')) - 0.01)));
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
