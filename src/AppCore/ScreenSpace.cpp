#include "AppCore/ScreenSpace.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace ravlen::ScreenSpace {

namespace {
// Qt's bottom edge: the y just past the primary screen.
double primaryBottom(const QRect& primary) {
    return primary.y() + primary.height();
}
} // namespace

Rect fromQt(const QRect& rect, const QRect& primary) {
    return Rect{double(rect.x() - primary.x()), primaryBottom(primary) - (rect.y() + rect.height()),
                double(rect.width()), double(rect.height())};
}

QRect toQt(const Rect& rect, const QRect& primary) {
    const Rect area = rect.standardized();
    const double top = primaryBottom(primary) - (area.y + area.height);
    return QRect(int(std::lround(area.x + primary.x())), int(std::lround(top)), int(std::lround(area.width)),
                 int(std::lround(area.height)));
}

ScreenPoint fromQt(const QPoint& point, const QRect& primary) {
    // A point is a pixel: its row counts as one pixel high, as a one-pixel rectangle would.
    return ScreenPoint{double(point.x() - primary.x()), primaryBottom(primary) - point.y()};
}

QRect primaryGeometry() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->geometry() : QRect();
}

} // namespace ravlen::ScreenSpace
