/*
 * Draws one accent colour as a round button from two pieces of state, the colour fixed at
 * construction and the chosen flag. Clicks are left to the button base class and never set the
 * flag here; the owner does that through setChosen, which schedules the repaint.
 */
#include "SettingsWindow/AccentSwatch.h"

#include <QPainter>
#include <QPainterPath>

namespace ravlen {

AccentSwatch::AccentSwatch(RGBColor colour, const QString& hex, QWidget* parent)
    : QAbstractButton(parent), colour_(colour) {
    setFixedSize(diameter, diameter);
    setAccessibleName(QStringLiteral("Accent ") + hex);
    setToolTip(hex);
    setCursor(Qt::PointingHandCursor);
}

void AccentSwatch::setChosen(bool chosen) {
    // Owners may call this on every settings sync; an unchanged flag costs no repaint.
    if (chosen_ == chosen)
        return;
    chosen_ = chosen;
    update();
}

void AccentSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(0, 0, diameter, diameter);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgb(colour_.red, colour_.green, colour_.blue));
    painter.drawEllipse(circle);
    if (!chosen_)
        return;
    // The ring lies inside the circle's edge, so a chosen swatch keeps its size.
    QPainterPath ring;
    // The default odd-even fill leaves the overlap of both ellipses empty: 18 across outside, 14
    // inside, a ring 2 wide.
    ring.addEllipse(circle);
    ring.addEllipse(circle.adjusted(ringWidth, ringWidth, -ringWidth, -ringWidth));
    painter.setBrush(palette().color(QPalette::WindowText));
    painter.drawPath(ring);
}

} // namespace ravlen
