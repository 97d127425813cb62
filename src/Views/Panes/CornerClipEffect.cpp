/*
 * Draws the widget's rendered pixmap through a clip path, or unclipped while the path is empty.
 */
#include "Views/Panes/CornerClipEffect.h"

#include <QPainter>

namespace ravlen {

void CornerClipEffect::setShape(const QPainterPath& shape) {
    if (shape != shape_) {
        shape_ = shape;
        update();
    }
}

void CornerClipEffect::draw(QPainter* painter) {
    QPoint offset;
    // The offset returns the pixmap to its place in logical coordinates, the same ones the shape
    // uses.
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (!shape_.isEmpty()) {
        painter->setClipPath(shape_, Qt::IntersectClip);
    }
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

} // namespace ravlen
