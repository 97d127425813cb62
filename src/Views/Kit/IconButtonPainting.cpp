/*
 * Turns the button's state into a look and paints it. iconButtonLook gives the two end states,
 * resting and hovered; currentLook mixes them by the hover animation's progress, and paintEvent
 * draws the result, plate first and icon on top.
 */
#include "Views/Kit/IconButton.h"

#include "Views/Kit/Surfaces.h"
#include "Views/Kit/Symbols.h"
#include "Views/Kit/WindowColours.h"

#include <QPainter>

#include <cmath>

namespace ravlen {

namespace {
constexpr double plateRadius = 6;
constexpr double hoveredPlate = 0.12;
constexpr double activePlate = 0.08;
constexpr double hoveredScale = 1.06;
constexpr double hoveredIcon = 0.95;
constexpr double restingIcon = 0.72;
} // namespace

IconButtonLook iconButtonLook(const WindowColours& palette, bool hovering, bool active,
                              const std::optional<QColor>& tint, bool reducedMotion) {
    IconButtonLook look;
    // Hovering beats active, so an active button still brightens under the pointer. A tint
    // replaces the icon colour in both states, and reduced motion drops only the growth.
    look.plateOpacity = hovering ? hoveredPlate : (active ? activePlate : 0.0);
    look.iconScale = hovering && !reducedMotion ? hoveredScale : 1.0;
    look.iconColour = tint ? *tint : palette.primary(hovering ? hoveredIcon : restingIcon);
    return look;
}

IconButtonLook IconButton::currentLook() const {
    const bool reduced = chrome().motion.reduced;
    const IconButtonLook resting = iconButtonLook(themePalette(), false, active_, tint_, reduced);
    const IconButtonLook hovered = iconButtonLook(themePalette(), true, active_, tint_, reduced);
    const double progress = hoverProgress_;
    // Halfway through the animation an inactive button has a plate of 0.06 and a scale of 1.03; an
    // active one has a plate of 0.08 + 0.04 * 0.5 = 0.10.
    return {resting.plateOpacity + (hovered.plateOpacity - resting.plateOpacity) * progress,
            resting.iconScale + (hovered.iconScale - resting.iconScale) * progress,
            blend(resting.iconColour, hovered.iconColour, progress)};
}

QSize IconButton::sizeHint() const {
    // The default icon size of 12 gives a button of 26 by 24.
    return QSize(static_cast<int>(std::ceil(iconSize_ + 14)), static_cast<int>(std::ceil(iconSize_ + 12)));
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(opacity_);
    const IconButtonLook look = currentLook();
    if (look.plateOpacity > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(themePalette().primary(look.plateOpacity));
        painter.drawPath(Surfaces::roundedRect(rect(), plateRadius));
    }
    const QPointF centre = QRectF(rect()).center();
    // Scaling about the centre keeps the icon from drifting as it grows. The plate is drawn before
    // this, so it keeps its size.
    painter.translate(centre);
    painter.scale(look.iconScale, look.iconScale);
    painter.translate(-centre);
    Symbols::paint(painter, rect(), symbol_, look.iconColour, iconSize_);
}

} // namespace ravlen
