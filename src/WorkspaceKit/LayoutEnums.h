#pragma once
// The small enumerations of the split layout: the axis a split divides, a direction on screen and
// the edge of a pane on which a dragged pane is dropped.

#include <array>
#include <optional>
#include <string_view>

namespace ravlen {

// `horizontal` places children side by side (first leftmost) and divides the width; `vertical`
// stacks them (first on top) and divides the height.
enum class SplitAxis { horizontal, vertical };

enum class Direction { left, right, up, down };
inline constexpr std::array<Direction, 4> allDirections{Direction::left, Direction::right, Direction::up,
                                                        Direction::down};

enum class DropEdge { left, right, top, bottom };

std::string_view rawValue(SplitAxis axis);
std::string_view rawValue(Direction direction);
std::string_view rawValue(DropEdge edge);

// Exact words only; anything else gives no value.
std::optional<SplitAxis> splitAxisFromRawValue(std::string_view text);
std::optional<Direction> directionFromRawValue(std::string_view text);
std::optional<DropEdge> dropEdgeFromRawValue(std::string_view text);

// The axis along which a drop on this edge splits the target.
constexpr SplitAxis axis(DropEdge edge) {
    return edge == DropEdge::left || edge == DropEdge::right ? SplitAxis::horizontal : SplitAxis::vertical;
}

// Whether the dropped pane goes before the target (left of it or above it).
constexpr bool insertsBefore(DropEdge edge) { return edge == DropEdge::left || edge == DropEdge::top; }

} // namespace ravlen
