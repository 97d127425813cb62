/*
 * Paints a rounded row whose fill follows the selected and hovering flags. Each change of a flag
 * asks hoverRowFill for the new target and animates fill_ towards it; the animation's steps store
 * the colour and request the repaint that shows it.
 */
#include "Views/Kit/HoverRow.h"

#include "Views/Kit/Surfaces.h"

#include <QPainter>
#include <QVariantAnimation>

namespace ravlen {

namespace {
constexpr double cornerRadius = 6;
} // namespace

QColor hoverRowFill(const WindowColours& palette, bool selected, bool hovering) {
    if (selected) {
        return palette.primary(palette.theme.isHighContrast ? 0.22 : 0.12);
    }
    if (hovering) {
        return palette.primary(0.08);
    }
    // Fully transparent but still the primary colour, so a fade to or from rest changes the
    // opacity and not the hue.
    return palette.primary(0);
}

HoverRow::HoverRow(QWidget* parent) : ChromeWidget(parent) {
    setAttribute(Qt::WA_Hover);
    animation_ = new QVariantAnimation(this);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        fill_ = value.value<QColor>();
        update();
    });
}

void HoverRow::setSelected(bool selected) {
    if (selected == selected_) {
        return;
    }
    selected_ = selected;
    animateTo(targetFill());
}

void HoverRow::enterEvent(QEnterEvent* event) {
    ChromeWidget::enterEvent(event);
    hovering_ = true;
    animateTo(targetFill());
}

void HoverRow::leaveEvent(QEvent* event) {
    ChromeWidget::leaveEvent(event);
    hovering_ = false;
    animateTo(targetFill());
}

// Starts from the colour now on screen, not from the last target, so a pointer leaving halfway
// through a fade causes no jump.
void HoverRow::animateTo(const QColor& fill) {
    Animations::run(*animation_, fill_, fill, Animations::animation(chrome().motion, MotionSpec::snappy));
}

void HoverRow::paintEvent(QPaintEvent*) {
    if (fill_.alpha() == 0) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill_);
    painter.drawPath(Surfaces::roundedRect(rect(), cornerRadius));
}

} // namespace ravlen
