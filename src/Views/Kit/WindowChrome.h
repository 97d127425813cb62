#pragma once
// The palette and chrome context a window's views draw with, read from the model: the theme with the
// accent of the window's focused pane, and the motion choice.

#include "Views/Kit/Motion.h"
#include "Views/Kit/Palette.h"

namespace ravlen {

class AppModel;
class WindowState;

Palette windowPalette(const AppModel& model, const WindowState& window);
ChromeContext windowChrome(const AppModel& model);

} // namespace ravlen
