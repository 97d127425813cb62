/*
 * Paints the ring and eases it from one style to the next. `setStyle()` keeps both ends in `from_`
 * and `target_`, the animation moves `progress_` from 0 to 1, and `drawn()` turns the three into
 * the style that `paintEvent()` strokes. The mask depends on both line widths, the radius and the
 * widget's size, so a change of any of these has to call `updateMask()`.
 */
#include "Views/Panes/PaneRingView.h"

#include "Views/Kit/Surfaces.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace ravlen {

PaneRingView::PaneRingView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    animation_ = new QVariantAnimation(this);
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = value.toDouble();
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        // At 1 `drawn()` returns the target itself instead of a blend.
        progress_ = 1;
        update();
    });
}

bool PaneRingView::isAnimating() const {
    return animation_->state() == QAbstractAnimation::Running;
}

void PaneRingView::setRadius(double radius) {
    if (radius != radius_) {
        radius_ = radius;
        updateMask();
        update();
    }
}

PaneRingStyle PaneRingView::drawn() const {
    return progress_ >= 1 ? target_ : PaneRingStyle::between(from_, target_, progress_);
}

void PaneRingView::setStyle(const PaneRingStyle& style, const MotionCurve& curve, bool animated) {
    // `styled_` lets the first call through even when its style equals the default one in
    // `target_`.
    if (styled_ && style == target_) {
        return;
    }
    // Read before `target_` is replaced, since `drawn()` depends on it: a change half way from
    // width 1 to 2 eases on from 1.5 without a jump.
    const PaneRingStyle current = drawn();
    animation_->stop();
    target_ = style;
    from_ = current;
    updateMask();
    if (!styled_ || !animated || curve.durationMs <= 0) {
        styled_ = true;
        progress_ = 1;
        update();
        return;
    }
    progress_ = 0;
    Animations::run(*animation_, 0.0, 1.0, curve);
}

void PaneRingView::resizeEvent(QResizeEvent*) {
    updateMask();
}

void PaneRingView::updateMask() {
    // The band along the edge as wide as the line while it eases, and a pixel for its smoothed edge; at the
    // corners, squares as deep as the radius, where the curve bends in.
    const int band = static_cast<int>(std::ceil(std::max(from_.lineWidth, target_.lineWidth))) + 1;
    // Widths of 1 and 1.5 with a radius of 8 give a band of 3 and a corner of 11.
    const int corner = static_cast<int>(std::ceil(radius_)) + band;
    const QRect all = rect();
    // The cross is the whole area without its four corner squares. Only its part inside the band
    // is cut out below, which leaves the band and the full corners.
    const QRegion cross =
        QRegion(all.adjusted(corner, 0, -corner, 0)) + QRegion(all.adjusted(0, corner, 0, -corner));
    setMask(QRegion(all).subtracted(cross & QRegion(all.adjusted(band, band, -band, -band))));
}

void PaneRingView::paintEvent(QPaintEvent*) {
    const PaneRingStyle style = drawn();
    if (style.colour.alpha() == 0 || style.lineWidth <= 0) {
        return;
    }
    QPainter painter(this);
    // Stroked inside the edge: the line stays within the card.
    Surfaces::strokeInside(painter, rect(), radius_, style.colour, style.lineWidth);
}

} // namespace ravlen
