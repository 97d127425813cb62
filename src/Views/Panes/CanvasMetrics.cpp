#include "Views/Panes/CanvasMetrics.h"

#include <algorithm>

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

} // namespace ravlen
