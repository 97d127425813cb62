#include "Views/Panes/PaneRingView.h"

#include "Views/Kit/Surfaces.h"

#include <QPainter>
#include <QVariantAnimation>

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
        update();
    }
}

PaneRingStyle PaneRingView::drawn() const {
    return progress_ >= 1 ? target_ : PaneRingStyle::between(from_, target_, progress_);
}

void PaneRingView::setStyle(const PaneRingStyle& style, const MotionCurve& curve, bool animated) {
    if (styled_ && style == target_) {
        return;
    }
    const PaneRingStyle current = drawn();
    animation_->stop();
    target_ = style;
    if (!styled_ || !animated || curve.durationMs <= 0) {
        styled_ = true;
        progress_ = 1;
        update();
        return;
    }
    from_ = current;
    progress_ = 0;
    Animations::run(*animation_, 0.0, 1.0, curve);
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
