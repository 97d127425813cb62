/*
 * Builds the card outline, drawing the variant with a square top by hand.
 */
#include "Views/Panes/CardShape.h"

#include "Views/Kit/Surfaces.h"

#include <algorithm>

namespace ravlen::CardShape {

QPainterPath outline(const QRectF& rect, double radius, bool roundsTop) {
    if (roundsTop) {
        return Surfaces::roundedRect(rect, radius);
    }
    QPainterPath path;
    // Capped at half the shorter side so the arcs fit: radius 10 in a 100 x 10 rectangle becomes
    // 5.
    const double r = std::min({radius, rect.width() / 2, rect.height() / 2});
    if (r <= 0) {
        path.addRect(rect);
        return path;
    }
    const double d = 2 * r;
    path.moveTo(rect.topLeft());
    path.lineTo(rect.topRight());
    path.lineTo(rect.right(), rect.bottom() - r);
    // Qt counts angles anticlockwise from three o'clock, so -90 turns clockwise.
    path.arcTo(QRectF(rect.right() - d, rect.bottom() - d, d, d), 0, -90);
    path.lineTo(rect.left() + r, rect.bottom());
    path.arcTo(QRectF(rect.left(), rect.bottom() - d, d, d), 270, -90);
    path.closeSubpath();
    return path;
}

} // namespace ravlen::CardShape
