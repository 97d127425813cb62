#include "AppCore/PaneFloor.h"

#include <algorithm>

namespace ravlen::PaneFloor {

namespace {

// The canvas rounds frames to whole pixels: a point of slack keeps a pane that passes here above
// the floor on screen too.
constexpr double roundingSlack = 1;

bool holdsTerminal(const Rect& frame, double headerHeight) {
    return frame.width - roundingSlack > terminalStartWidth &&
           frame.height - headerHeight - roundingSlack > terminalStartHeight;
}

} // namespace

bool leavesRoom(const LayoutNode& before, const LayoutNode& after, const Rect& bounds, double gap,
                double headerHeight) {
    const auto old = before.frames(bounds, gap);
    const auto frames = after.frames(bounds, gap);
    // A pane that was already too small (a window made small) does not stop a split elsewhere.
    return std::all_of(frames.begin(), frames.end(), [&](const auto& entry) {
        const auto& [pane, frame] = entry;
        const auto previous = old.find(pane);
        const bool changed = previous == old.end() || !(previous->second == frame);
        return !changed || holdsTerminal(frame, headerHeight);
    });
}

} // namespace ravlen::PaneFloor
