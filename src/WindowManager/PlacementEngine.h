#pragma once
// Where windows go on the attached displays: pure functions of the display list and the saved
// windows, with no state and no system calls. All rectangles are in the global display space
// (bottom-left origin, y upward); a rectangle's top edge is its largest y.

#include "Support/Identifiers.h"
#include "WindowManager/Placement.h"
#include "WindowManager/ScreenDescriptor.h"
#include "WorkspaceKit/Geometry.h"
#include "WorkspaceKit/ScreenReference.h"
#include "WorkspaceKit/WindowModel.h"

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

namespace ravlen::PlacementEngine {

inline constexpr Size minimumWindowSize{480, 300};
inline constexpr Size defaultWindowSize{1040, 680};
// The strip at the top of a window that must stay within reach.
inline constexpr double titleBarHeight = 28;

using Screens = std::span<const ScreenDescriptor>;

struct ScreenMatch {
    ScreenDescriptor screen;
    PlacementReason reason;
    bool operator==(const ScreenMatch&) const = default;
};

// The primary display, else the first; none for an empty list.
std::optional<ScreenDescriptor> fallbackScreen(Screens screens);
// The display that stands for a saved one: by number first, then by name and size.
std::optional<ScreenMatch> match(const ScreenReference& saved, Screens screens);
// A preset's display ordinal: 0 the fallback display, then the others from left to right.
std::optional<ScreenDescriptor> screenForSlot(std::int64_t slot, Screens screens);
// The display whose whole frame holds most of the rectangle; the earlier on a tie.
std::optional<ScreenDescriptor> screenContaining(const Rect& rect, Screens screens);
// Whether enough of the window's title bar lies on some visible frame to grab it.
bool isReachable(const Rect& frame, Screens screens);
// The frame kept inside the bounds, at least 480 x 300 where the bounds allow, snapped outward.
Rect clamp(const Rect& frame, const Rect& bounds);
// A centred frame, shifted 26 points right and down per cascade step, wrapping when out of room.
Rect frameForNewWindow(const ScreenDescriptor& screen, Size size, std::int64_t cascadeIndex);
// `frame`, moved down and right in cascade steps (and shortened where the visible frame ends) until
// its top left corner is none of the `taken` frames' corners, so a new window never hides one that
// is already open; back at the visible frame's top left when out of room.
Rect clearOf(const Rect& frame, const std::vector<Rect>& taken, const Rect& visibleFrame);
// The frame carried from `from` onto the screen's visible frame, keeping its relative place and size.
Rect move(const Rect& frame, const Rect& from, const ScreenDescriptor& to);
// Where a saved window goes; none for an empty display list.
std::optional<Placement> resolve(std::optional<Rect> savedFrame,
                                 const std::optional<ScreenReference>& savedScreen,
                                 std::optional<std::int64_t> screenSlot, Screens screens,
                                 std::int64_t cascadeIndex);

// After a display change: placements for the windows that must move (the others are absent).
std::unordered_map<WindowID, Placement> rescue(const std::unordered_map<WindowID, Rect>& windows,
                                               Screens previousScreens, Screens currentScreens);
// `count` equal cells, row by row from the top left, snapped; empty for a count below 1.
std::vector<Rect> tile(std::int64_t count, const Rect& rect, double gap);
// One placement per window of a workspace being opened; windows without a saved frame that land
// on one display together are tiled.
std::unordered_map<WindowID, Placement> arrange(const std::vector<WindowModel>& windows, Screens screens);

} // namespace ravlen::PlacementEngine
