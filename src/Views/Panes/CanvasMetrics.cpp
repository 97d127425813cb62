/*
 * Picks the canvas spacing, takes the margins off the canvas size and turns layout rectangles into
 * pixels.
 */
#include "Views/Panes/CanvasMetrics.h"

#include <algorithm>
#include <cmath>

namespace ravlen {

CanvasMetrics CanvasMetrics::forWindow(bool focusMode, bool quickTerminal) {
    if (focusMode || quickTerminal) {
        return CanvasMetrics{0, 1, 0};
    }
    return CanvasMetrics{6, 6, 10};
}

Rect CanvasMetrics::contentRect(double width, double height, bool bottomInset) const {
    return Rect{inset, 0, std::max(1.0, width - 2 * inset),
                std::max(1.0, bottomInset ? height - inset : height)};
}

QRect CanvasMetrics::pixelRect(const Rect& rect) {
    // Edges are rounded rather than sizes, so rectangles sharing an edge still meet: 10.4 to 20.6
    // becomes left 10, width 11.
    const auto round = [](double value) { return static_cast<int>(std::lround(value)); };
    const int left = round(rect.minX());
    const int top = round(rect.minY());
    return QRect(left, top, std::max(1, round(rect.maxX()) - left), std::max(1, round(rect.maxY()) - top));
}

} // namespace ravlen
