#pragma once
// The one conversion between Qt's screen coordinates (origin at the top left of the virtual desktop,
// y downward) and the display space the placement code works in (origin at the bottom left of the
// primary display, y upward). Screen readers and window controllers both go through it.

#include "WorkspaceKit/Geometry.h"

#include <QPoint>
#include <QRect>

namespace ravlen {

struct ScreenPoint {
    double x = 0;
    double y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

namespace ScreenSpace {

// `primary` is the primary screen's geometry in Qt's coordinates.
Rect fromQt(const QRect& rect, const QRect& primary);
QRect toQt(const Rect& rect, const QRect& primary);
ScreenPoint fromQt(const QPoint& point, const QRect& primary);

// The same against the current primary screen (an empty rectangle when there is none).
QRect primaryGeometry();

} // namespace ScreenSpace
} // namespace ravlen
