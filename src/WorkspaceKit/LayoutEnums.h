#pragma once
// The small enumerations of the split layout: the axis a split divides, a direction on screen and
// the edge of a pane on which a dragged pane is dropped.

#include "Support/CaseText.h"

#include <array>
#include <string_view>

namespace ravlen {

// `horizontal` places children side by side (first leftmost) and divides the width; `vertical`
// stacks them (first on top) and divides the height.
enum class SplitAxis { horizontal, vertical };

enum class Direction { left, right, up, down };

enum class DropEdge { left, right, top, bottom };

template <> struct CaseNames<SplitAxis> {
    static constexpr std::array<std::string_view, 2> names{"horizontal", "vertical"};
};
template <> struct CaseNames<Direction> {
    static constexpr std::array<std::string_view, 4> names{"left", "right", "up", "down"};
};
template <> struct CaseNames<DropEdge> {
    static constexpr std::array<std::string_view, 4> names{"left", "right", "top", "bottom"};
};

// The axis along which a drop on this edge splits the target.
constexpr SplitAxis axis(DropEdge edge) {
    return edge == DropEdge::left || edge == DropEdge::right ? SplitAxis::horizontal : SplitAxis::vertical;
}

// Whether the dropped pane goes before the target (left of it or above it).
constexpr bool insertsBefore(DropEdge edge) {
    return edge == DropEdge::left || edge == DropEdge::top;
}

} // namespace ravlen
