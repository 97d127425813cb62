#pragma once
// Where the quick terminal drops down: the display under the pointer (else the main one), and a frame
// hanging from the top of that display's visible frame across its whole width. Display space: origin
// at the bottom left of the primary display, y upward.

#include "AppCore/ScreenSpace.h"
#include "WindowManager/ScreenDescriptor.h"

#include <optional>
#include <span>

namespace ravlen::QuickTerminalFrame {

inline constexpr double minimumHeight = 220;

// The first display whose frame holds the pointer; else the main display, else the first; none
// without displays.
std::optional<ScreenDescriptor> targetScreen(std::span<const ScreenDescriptor> screens,
                                             std::optional<ScreenPoint> pointer);

// `fraction` of the visible frame's height but at least 220 points, never taller than the visible
// frame, its top at the visible frame's top.
Rect frame(const Rect& visibleFrame, double fraction);

} // namespace ravlen::QuickTerminalFrame
