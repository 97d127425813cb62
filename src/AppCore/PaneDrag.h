#pragma once
// Where a pane dragged onto another pane lands.

#include "WorkspaceKit/LayoutEnums.h"

namespace ravlen::PaneDrag {

// The text a pane header's drag carries, followed by the pane's UUID.
inline constexpr const char* payloadPrefix = "ravlen-pane:";

// The edge nearest to a drop point given as fractions of the pane (x from the left, y from the
// top); on a tie the earlier of left, right, top, bottom.
DropEdge edge(double x, double y);

} // namespace ravlen::PaneDrag
