/*
 * Moves a glow centre between fixed anchors and paints a radial gradient around it. setPhase picks
 * the anchor and either jumps or starts an animation, whose steps write centre_ and emit
 * centreChanged. paint reads the centre as it stands, so a repaint during a glide shows the point
 * reached so far.
 */
#include "Views/Kit/AmbientGradient.h"

#include "Views/Kit/Motion.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace ravlen {

namespace AmbientGlow {

QPointF anchor(int phase) {
    static constexpr std::array<QPointF, 4> anchors{QPointF(0.12, 0.0), QPointF(0.55, 0.05),
                                                    QPointF(0.9, 0.0), QPointF(0.3, 0.1)};
    // The phase only grows; its magnitude picks the anchor even if it ever wrapped negative.
    const long long magnitude = std::llabs(static_cast<long long>(phase));
    // Phase 5 gives 5 % 4 = 1, the anchor (0.55, 0.05); phase -3 gives 3, the anchor (0.3, 0.1).
    return anchors[static_cast<std::size_t>(magnitude % 4)];
}

double endRadius(double width) {
    // A width of 1000 gives 550, while a width of 400 gives 220 and is raised to 320.
    return std::max(320.0, 0.55 * width);
}

double strength(const TerminalTheme& theme) {
    return theme.isDark ? 0.2 : 0.13;
}

} // namespace AmbientGlow

AmbientGradient::AmbientGradient(QObject* parent) : QObject(parent), centre_(AmbientGlow::anchor(0)) {
    animation_ = new QVariantAnimation(this);
    animation_->setEasingCurve(QEasingCurve::InOutQuad);
    animation_->setDuration(static_cast<int>(MotionSpec::ambientDuration * 1000));
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        centre_ = value.toPointF();
        emit centreChanged();
    });
}

void AmbientGradient::setPhase(int phase, bool reducedMotion) {
    if (phase == phase_) {
        return;
    }
    phase_ = phase;
    const QPointF target = AmbientGlow::anchor(phase);
    // Stopped first, so that a glide still running cannot overwrite the centre set below.
    animation_->stop();
    if (reducedMotion) {
        centre_ = target;
        emit centreChanged();
        return;
    }
    // Starting from the current centre, not the old anchor, lets an interrupted glide turn without
    // a jump.
    animation_->setStartValue(centre_);
    animation_->setEndValue(target);
    animation_->start();
}

void AmbientGradient::paint(QPainter& painter, const QRect& area, const WindowColours& palette) const {
    const double strength = AmbientGlow::strength(palette.theme);
    // For an area of 800 by 600 at the origin, the centre (0.55, 0.05) becomes the point (440,
    // 30).
    const QPointF centre(area.x() + centre_.x() * area.width(), area.y() + centre_.y() * area.height());
    QRadialGradient gradient(centre, AmbientGlow::endRadius(area.width()));
    gradient.setColorAt(0, palette.accent(strength));
    // On a dark theme this is 0.3 * 0.2 = 0.06 at half the radius, a steep fall followed by a long
    // faint edge.
    gradient.setColorAt(0.5, palette.accent(0.3 * strength));
    gradient.setColorAt(1, palette.accent(0));
    painter.fillRect(area, gradient);
}

} // namespace ravlen
