#pragma once
// The rounded outline shared by a pane's card and its terminal (the ring strokes the same shape): all four
// corners rounded, or only the bottom two when a header sits square on top.

#include <QPainterPath>
#include <QRectF>

namespace ravlen::CardShape {

// A plain rectangle when `radius` is 0 or less.
QPainterPath outline(const QRectF& rect, double radius, bool roundsTop = true);

} // namespace ravlen::CardShape
