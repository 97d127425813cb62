#pragma once
// Shapes and fills shared by the kit's painters: rounded shapes, inner strokes, soft shadows and the
// floating card surface.

#include "Views/Kit/WindowColours.h"

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class QPainter;

namespace ravlen::Surfaces {

QPainterPath roundedRect(const QRectF& rect, double radius);
QPainterPath capsule(const QRectF& rect);

// A 1-point line drawn inside the shape's edge.
void strokeInside(QPainter& painter, const QRectF& rect, double radius, const QColor& colour,
                  double width = 1.0);

// A blurred copy of the shape under it: `radius` is the blur, `offset` moves it.
void paintShadow(QPainter& painter, const QRectF& rect, double cornerRadius, const QColor& colour,
                 double radius, QPointF offset);

// A floating card: the theme's elevated surface with a 1-point border in `stroke` inside its edge. No
// desktop here blurs what lies behind a surface, so the fill is opaque: any translucency would let the
// terminal text behind the card show through its own text.
void paintFloatingSurface(QPainter& painter, const QRectF& rect, double cornerRadius,
                          const WindowColours& palette, const QColor& stroke);

inline constexpr double floatingSurfaceOpacity = 1.0;

} // namespace ravlen::Surfaces
