#pragma once
// How many terminal panes fit comfortably into a display area: each pane keeps at least 60
// columns and 12 rows.

#include "WorkspaceKit/Geometry.h"

namespace ravlen::PaneCapacity {

inline constexpr int minimumColumns = 60;
inline constexpr int minimumRows = 12;

// One of 1, 2, 3, 4, 6 and 8 (the grids 2 x 1, 3 x 1, 2 x 2, 3 x 2 and 4 x 2, or 1 when none fits).
// Cell dimensions below one point count as one point.
int recommendedMaximum(Size area, Size cellSize);

} // namespace ravlen::PaneCapacity
