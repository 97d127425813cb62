#pragma once
// The pane canvas's spacing, chosen from the window's situation, and the rectangle inside the canvas in
// which the selected tab's panes are laid out (x from the left, y from the top).

#include "WorkspaceKit/Geometry.h"

#include <QRect>

namespace ravlen {

struct CanvasMetrics {
    double inset = 6;
    double gap = 6;
    double cornerRadius = 10;
    bool operator==(const CanvasMetrics&) const = default;

    // Divider hit areas are this thick, centred in the gap between panes.
    static constexpr double dividerHitThickness = 7;

    // Edge to edge with hairline gaps and square corners in focus mode and the quick terminal.
    static CanvasMetrics forWindow(bool focusMode, bool quickTerminal);
    // Never a margin at the top; one at the bottom only when `bottomInset`; at least 1 x 1.
    Rect contentRect(double width, double height, bool bottomInset) const;

    // A layout rectangle in whole pixels, its edges rounded, at least 1 x 1.
    static QRect pixelRect(const Rect& rect);
};

} // namespace ravlen
