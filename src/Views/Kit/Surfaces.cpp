/*
 * Builds rounded paths and paints strokes, shadows and card surfaces from them. The painting
 * functions save and restore the painter, so a caller's pen, brush and hints survive each call.
 */
#include "Views/Kit/Surfaces.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ravlen::Surfaces {

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    // A radius over half the shorter side is cut to it: 20 on a 30 by 10 rectangle becomes 5.
    const double clamped = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    path.addRoundedRect(rect, clamped, clamped);
    return path;
}

QPainterPath capsule(const QRectF& rect) {
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& colour, double width) {
    const double inset = width / 2;
    const QRectF inner = rect.adjusted(inset, inset, -inset, -inset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colour, width));
    // The radius shrinks with the inset so that the line stays parallel to the outer corner, and
    // stops at 0 for nearly square ones.
    painter.drawPath(roundedRect(inner, std::max(0.0, radius - inset)));
    painter.restore();
}

void paintShadow(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& colour,
                 double radius, QPointF offset) {
    // Layers growing outwards, each faint, approximate a blur without an offscreen pass.
    const int steps = std::max(1, static_cast<int>(std::ceil(radius)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    QColor layer = colour;
    // The layers overlap in the middle, where their alphas add up to roughly the given colour's;
    // towards the edge fewer of them overlap, which makes the fade.
    layer.setAlphaF(colour.alphaF() / static_cast<float>(steps));
    painter.setBrush(layer);
    const QRectF base = rect.translated(offset);
    for (int step = 0; step < steps; ++step) {
        // Growth runs from just inside the shape to half the blur outside it: radius 8 gives 8
        // layers, from -3 to 4.
        const double grow = radius * (step + 1) / steps - radius / 2;
        painter.drawPath(
            roundedRect(base.adjusted(-grow, -grow, grow, grow), cornerRadius + std::max(0.0, grow)));
    }
    painter.restore();
}

void paintFloatingSurface(QPainter& painter, const QRectF& rect, double cornerRadius,
                          const WindowColours& palette, const QColor& stroke) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(toQColor(palette.theme.elevatedSurface(), floatingSurfaceOpacity));
    painter.drawPath(roundedRect(rect, cornerRadius));
    painter.restore();
    // Stroked last, or the fill would cover the border.
    strokeInside(painter, rect, cornerRadius, stroke);
}

} // namespace ravlen::Surfaces
