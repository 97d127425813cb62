#pragma once
// Where a window was placed and why.

#include "WorkspaceKit/Geometry.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace ravlen {

enum class PlacementReason {
    sameScreen,            // the saved display is there unchanged; the frame was only clamped
    screenGeometryChanged, // the saved display number is there with another geometry
    matchedByName,         // another number, but the saved name and size
    screenMissing,         // nothing matched: mapped onto the fallback display
    defaultPlacement,      // no usable saved frame: a new window's frame
};

std::string_view rawValue(PlacementReason reason);
// Exact text values only.
std::optional<PlacementReason> placementReasonFromRawValue(std::string_view text);

struct Placement {
    Rect frame; // whole-point edges
    std::uint32_t screenID = 0;
    PlacementReason reason = PlacementReason::defaultPlacement;
    bool operator==(const Placement&) const = default;
};

} // namespace ravlen
