/*
 * Chooses a display from the pointer position and computes a rectangle against the top of a
 * visible frame, keeping no state between calls.
 */
#include "Views/Quick/QuickTerminalFrame.h"

#include "WindowManager/PlacementEngine.h"

#include <algorithm>

namespace ravlen::QuickTerminalFrame {

namespace {

// Half-open on both axes: with displays at x 0 to 1920 and 1920 to 3840, a pointer at x 1920
// belongs to the second one only.
bool holds(const Rect& frame, const ScreenPoint& point) {
    return point.x >= frame.minX() && point.x < frame.maxX() && point.y >= frame.minY() &&
           point.y < frame.maxY();
}

} // namespace

std::optional<ScreenDescriptor> targetScreen(std::span<const ScreenDescriptor> screens,
                                             std::optional<ScreenPoint> pointer) {
    if (pointer) {
        const auto under = std::find_if(screens.begin(), screens.end(), [&](const ScreenDescriptor& screen) {
            return holds(screen.frame, *pointer);
        });
        if (under != screens.end())
            return *under;
    }
    return PlacementEngine::fallbackScreen(screens);
}

Rect frame(const Rect& visibleFrame, double fraction) {
    const Rect visible = visibleFrame.standardized();
    // The outer min wins over the minimum: a visible height of 1000 at 0.1 gives 220, a height of
    // 200 at 0.5 gives 200.
    const double height = std::min(std::max(minimumHeight, visible.height * fraction), visible.height);
    // The top edge stays at the visible frame's top even on a display shorter than the minimum.
    return Rect{visible.x, visible.maxY() - height, visible.width, height};
}

} // namespace ravlen::QuickTerminalFrame
