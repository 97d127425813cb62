#pragma once
// The smallest pane worth having: one whose terminal can start. A split that would leave a pane
// smaller than that is refused, since a terminal that never starts shows "Not started" and swallows
// what is typed into it.

#include "WorkspaceKit/Geometry.h"
#include "WorkspaceKit/LayoutNode.h"

namespace ravlen::PaneFloor {

// A terminal's process starts only in a container strictly larger than this (points).
inline constexpr int terminalStartWidth = 60;
inline constexpr int terminalStartHeight = 30;

// Whether every pane the edit from `before` to `after` resized or added still holds a terminal
// that starts, laid out in `bounds` with `gap` between panes and `headerHeight` above each terminal.
bool leavesRoom(const LayoutNode& before, const LayoutNode& after, const Rect& bounds, double gap,
                double headerHeight);

} // namespace ravlen::PaneFloor
