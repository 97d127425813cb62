#pragma once
// The colours every inspector panel draws with: the theme, with the accent the user chose in the
// settings or else the theme's own; and the three status tones of the panels' dots and diff rows.

#include "Views/Kit/TextColour.h"
#include "Views/Kit/WindowColours.h"

#include <QColor>

namespace ravlen {

class AppState;

WindowColours panelPalette(const AppState& state);

// Terminal colour 2, 3 or 1 on a light theme; 10, 11 or 9 on a dark one.
enum class StatusTone { added, changed, removed };
QColor statusColour(const WindowColours& palette, StatusTone tone);

} // namespace ravlen
