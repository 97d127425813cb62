#pragma once
// The palette and chrome context a window's views draw with, read from what the model presents: the
// theme with the accent of the window's focused pane, and the motion choice. A pane's own views take
// its own accent.

#include "Support/Identifiers.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/WindowColours.h"

#include <optional>

namespace ravlen {

class AppState;
class PanePresentation;
class WindowState;

WindowColours windowColours(const PanePresentation& shown, const WindowState& window);
WindowColours panePalette(const PanePresentation& shown, const std::optional<PaneID>& pane);
ChromeContext windowChrome(const AppState& state);

} // namespace ravlen
