/*
 * Animates a widget by laying a picture of it over the real one as a sibling and driving that
 * picture's scale and opacity from a single progress value. Entering and leaving share one path:
 * the overlay is built, an animation it owns feeds it progress, and at the end it deletes itself.
 * For an entering widget, the overlay's destruction is also what makes the real one visible again.
 */
#include "Views/Kit/SnapshotScale.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace ravlen {

// The snapshot is grabbed in the initialiser list, before the body makes an entering target
// transparent; grabbed later, it would be an empty picture.
SnapshotScaleOverlay::SnapshotScaleOverlay(QWidget& target, Direction direction, double fromScale,
                                           QPointF anchor)
    : QWidget(target.parentWidget()), snapshot_(target.grab()), direction_(direction), fromScale_(fromScale),
      anchor_(anchor) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(target.geometry());
    show();
    raise();
    if (direction == Direction::entering) {
        // The live widget stays in place, taking input, but unseen while the overlay stands for it.
        auto* hidden = new QGraphicsOpacityEffect(&target);
        hidden->setOpacity(0);
        // The target takes ownership of the effect, and Qt deletes any effect it had before.
        target.setGraphicsEffect(hidden);
        hiddenTarget_ = &target;
    }
}

SnapshotScaleOverlay::~SnapshotScaleOverlay() {
    // Null for a leaving target, and also when the target was destroyed before the overlay.
    if (hiddenTarget_) {
        hiddenTarget_->setGraphicsEffect(nullptr);
    }
}

// From 0.96, entering at progress 0.5 gives 0.96 + 0.04 * 0.5 = 0.98; leaving runs the same path
// backwards, so progress 0.25 gives 0.99.
double SnapshotScaleOverlay::scale() const {
    const double travelled = direction_ == Direction::entering ? progress_ : 1 - progress_;
    return fromScale_ + (1 - fromScale_) * travelled;
}

double SnapshotScaleOverlay::opacity() const {
    const double visible = direction_ == Direction::entering ? progress_ : 1 - progress_;
    // A spring may overshoot its end; the scale follows it past 1, but an opacity must stay within
    // 0 to 1.
    return std::clamp(visible, 0.0, 1.0);
}

void SnapshotScaleOverlay::setProgress(double progress) {
    progress_ = progress;
    update();
}

void SnapshotScaleOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(opacity());
    const QPointF pivot(anchor_.x() * width(), anchor_.y() * height());
    // Moving the pivot to the origin and back keeps that point still while the rest scales: anchor
    // (0.5, 0) on a width of 200 fixes (100, 0).
    painter.translate(pivot);
    painter.scale(scale(), scale());
    painter.translate(-pivot);
    painter.drawPixmap(QPointF(0, 0), snapshot_);
}

namespace SnapshotScale {

namespace {

SnapshotScaleOverlay* play(QWidget& target, SnapshotScaleOverlay::Direction direction, double scale,
                           QPointF anchor, const Motion& motion, const MotionCurve& curve) {
    // The overlay has to be a sibling of the target, so a top-level widget gets no animation and
    // the caller gets null.
    if (target.parentWidget() == nullptr) {
        return nullptr;
    }
    auto* overlay = new SnapshotScaleOverlay(target, direction, motion.reduced ? 1.0 : scale, anchor);
    auto* animation = new QVariantAnimation(overlay);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(curve.durationMs);
    animation->setEasingCurve(curve.curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged, overlay,
                     [overlay](const QVariant& value) { overlay->setProgress(value.toDouble()); });
    // Deferred, because the signal comes from an animation that the overlay owns and would destroy
    // with itself.
    QObject::connect(animation, &QVariantAnimation::finished, overlay, [overlay] { overlay->deleteLater(); });
    animation->start();
    return overlay;
}

} // namespace

SnapshotScaleOverlay* enter(QWidget& target, double fromScale, QPointF anchor, const Motion& motion,
                            const MotionCurve& curve) {
    return play(target, SnapshotScaleOverlay::Direction::entering, fromScale, anchor, motion, curve);
}

SnapshotScaleOverlay* leave(QWidget& target, double toScale, QPointF anchor, const Motion& motion,
                            const MotionCurve& curve) {
    return play(target, SnapshotScaleOverlay::Direction::leaving, toScale, anchor, motion, curve);
}

} // namespace SnapshotScale

} // namespace ravlen
