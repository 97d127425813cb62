#pragma once
// Whether Qt's platform can show windows here: with the default X11 platform a display must be named
// and its server must answer; a platform chosen in QT_QPA_PLATFORM is left to Qt.

#include <optional>
#include <string>

namespace ravlen::DisplayCheck {

// Chooses xcb (X11, and XWayland on Wayland desktops) unless QT_QPA_PLATFORM names a platform.
void choosePlatform();
// None when windows can open; else the one line that says why not.
std::optional<std::string> problem();

} // namespace ravlen::DisplayCheck
