#pragma once
// Where a window was placed and why.

#include "Support/CaseText.h"
#include "WorkspaceKit/Geometry.h"

#include <array>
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

template <> struct CaseNames<PlacementReason> {
    static constexpr std::array<std::string_view, 5> names{
        "sameScreen", "screenGeometryChanged", "matchedByName", "screenMissing", "defaultPlacement"};
};

struct Placement {
    Rect frame; // whole-point edges
    std::uint32_t screenID = 0;
    PlacementReason reason = PlacementReason::defaultPlacement;
    bool operator==(const Placement&) const = default;
};

} // namespace ravlen
