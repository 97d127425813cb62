/*
 * Maps the layout enumerations to their text names and back. Reading tries the enumerators in turn
 * and compares each one's name with the text, so both directions use the same spelling. The match
 * is exact, and a text that fits no name gives no value.
 */
#include "WorkspaceKit/LayoutEnums.h"

namespace ravlen {

std::string_view rawValue(SplitAxis axis) { return axis == SplitAxis::horizontal ? "horizontal" : "vertical"; }

std::string_view rawValue(Direction direction) {
    switch (direction) {
    case Direction::left: return "left";
    case Direction::right: return "right";
    case Direction::up: return "up";
    case Direction::down: return "down";
    }
    // Reached only when the value is none of the enumerators; the function still has to return
    // something.
    return "left";
}

std::string_view rawValue(DropEdge edge) {
    switch (edge) {
    case DropEdge::left: return "left";
    case DropEdge::right: return "right";
    case DropEdge::top: return "top";
    case DropEdge::bottom: return "bottom";
    }
    return "left";
}

std::optional<SplitAxis> splitAxisFromRawValue(std::string_view text) {
    for (SplitAxis axis : {SplitAxis::horizontal, SplitAxis::vertical}) {
        if (rawValue(axis) == text) {
            return axis;
        }
    }
    return std::nullopt;
}

std::optional<Direction> directionFromRawValue(std::string_view text) {
    for (Direction direction : allDirections) {
        if (rawValue(direction) == text) {
            return direction;
        }
    }
    return std::nullopt;
}

std::optional<DropEdge> dropEdgeFromRawValue(std::string_view text) {
    // A new edge has to be added to this list as well as to `rawValue`, or its name could not be
    // read back.
    for (DropEdge edge : {DropEdge::left, DropEdge::right, DropEdge::top, DropEdge::bottom}) {
        if (rawValue(edge) == text) {
            return edge;
        }
    }
    return std::nullopt;
}

} // namespace ravlen
