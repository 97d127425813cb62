#pragma once
// The palette and chrome context a window's views draw with, read from the model: the theme with the
// accent of the window's focused pane, and the motion choice. A pane's own views take its own accent.

#include "Support/Identifiers.h"
#include "Views/Kit/Motion.h"
#include "Views/Kit/WindowColours.h"

#include <optional>

namespace ravlen {

class AppModel;
class AppState;
class WindowState;

WindowColours windowColours(const AppModel& model, const WindowState& window);
WindowColours panePalette(const AppModel& model, const std::optional<PaneID>& pane);
ChromeContext windowChrome(const AppState& state);

} // namespace ravlen
