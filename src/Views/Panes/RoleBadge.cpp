/*
 * Draws a short label on a filled capsule whose size follows its text. setRole() stores the
 * upper-case form that both sizeHint() and paintEvent() use, while setColours() affects painting
 * alone.
 */
#include "Views/Panes/RoleBadge.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/Surfaces.h"

#include <QPainter>

namespace ravlen {

namespace {
constexpr double textPoints = 9;
constexpr int horizontalPadding = 4;
constexpr int verticalPadding = 1;
} // namespace

RoleBadge::RoleBadge(QWidget* parent) : QWidget(parent) {
    setFont(Fonts::system(textPoints, QFont::Medium));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Clicks and drags on the badge go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RoleBadge::setRole(const QString& role) {
    const QString shown = role.toUpper();
    // Compares upper-case forms, so "api" after "API" causes no new layout or repaint.
    if (shown == shown_)
        return;
    shown_ = shown;
    setAccessibleName(role);
    // The size policy is fixed, so the layout must ask for the hint again when the text changes.
    updateGeometry();
    update();
}

void RoleBadge::setColours(const QColor& fill, const QColor& text) {
    fill_ = fill;
    text_ = text;
    update();
}

// Text 30 wide and 11 high gives 38 by 13, with the padding counted on both sides.
QSize RoleBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(shown_) + 2 * horizontalPadding,
            metrics.height() + 2 * verticalPadding};
}

void RoleBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawPath(Surfaces::capsule(rect()));
    painter.setPen(text_);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, shown_);
}

} // namespace ravlen
