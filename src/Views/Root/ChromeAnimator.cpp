/*
 * Drives a whole batch of widget moves from one animation running from 0 to 1. apply() turns
 * placements into Move records and settles at once the pieces that need no animation; step()
 * blends geometry and opacity for each value, and at 1.0 sets the final state and clears the
 * batch. A new apply() first finishes the running batch, so it starts from settled places.
 */
#include "Views/Root/ChromeAnimator.h"

#include <QGraphicsOpacityEffect>
#include <QVariantAnimation>

#include <algorithm>

namespace ravlen {

namespace {

// Shifts by the piece's own size, not to the window border: a piece at y 40 and 30 high leaves by
// the top to y 10.
QRect outsideEdge(const QRect& rect, Edge edge) {
    switch (edge) {
    case Edge::top:
        return rect.translated(0, -rect.height());
    case Edge::bottom:
        return rect.translated(0, rect.height());
    case Edge::leading:
        return rect.translated(-rect.width(), 0);
    case Edge::trailing:
        return rect.translated(rect.width(), 0);
    }
    return rect;
}

QRect interpolated(const QRect& from, const QRect& to, double progress) {
    const auto mix = [progress](int a, int b) {
        return static_cast<int>(std::lround(a + (b - a) * progress));
    };
    // An easing curve may dip below 0: from width 0 to 100 at progress -0.1 the mix is -10, which
    // is held at 0.
    return QRect(mix(from.x(), to.x()), mix(from.y(), to.y()), std::max(0, mix(from.width(), to.width())),
                 std::max(0, mix(from.height(), to.height())));
}

void setOpacity(QWidget& widget, std::optional<double> opacity) {
    if (!opacity) {
        // Qt deletes the effect here, so a settled piece paints directly again.
        widget.setGraphicsEffect(nullptr);
        return;
    }
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget.graphicsEffect());
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(&widget);
        widget.setGraphicsEffect(effect);
    }
    effect->setOpacity(std::clamp(*opacity, 0.0, 1.0));
}

} // namespace

ChromeAnimator::ChromeAnimator(QObject* parent) : QObject(parent), animation_(new QVariantAnimation(this)) {
    animation_->setStartValue(0.0);
    animation_->setEndValue(1.0);
    connect(animation_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { step(value.toDouble()); });
    // If valueChanged has already delivered 1.0, the batch is empty and this call does nothing.
    connect(animation_, &QVariantAnimation::finished, this, [this] { step(1.0); });
}

bool ChromeAnimator::isRunning() const {
    return animation_->state() == QAbstractAnimation::Running;
}

void ChromeAnimator::finish() {
    if (isRunning()) {
        // Stopping before the end does not emit finished, so the final step is made by hand.
        animation_->stop();
        step(1.0);
    }
}

void ChromeAnimator::apply(const std::vector<ChromePlacement>& placements, const MotionCurve& curve,
                           bool reduced, bool animate) {
    finish();
    moves_.clear();
    for (const ChromePlacement& placement : placements) {
        QWidget& widget = *placement.widget;
        if (!placement.target) {
            if (animate && !widget.isHidden()) {
                const QRect from = widget.geometry();
                // With reduced motion the start and end places are equal, so the piece only fades.
                // It stays visible until step() reaches 1.0 and hides it.
                moves_.push_back(
                    {&widget, from, reduced ? from : outsideEdge(from, placement.edge), false, true});
                continue;
            }
            widget.hide();
            continue;
        }
        const bool entering = widget.isHidden();
        if (!animate) {
            widget.setGeometry(*placement.target);
            widget.show();
            continue;
        }
        Move move{&widget, widget.geometry(), *placement.target, entering, false};
        if (entering) {
            move.from = reduced ? *placement.target : outsideEdge(*placement.target, placement.edge);
            widget.setGeometry(move.from);
            // Place and opacity are set before show(), otherwise the piece would flash at its old
            // place or fully opaque.
            setOpacity(widget, 0.0);
            widget.show();
        }
        // A piece that stays where it is needs no record; an entering one does even without a
        // move, because it must fade in.
        if (move.from != move.to || move.fadesIn) {
            moves_.push_back(move);
        }
    }
    if (moves_.empty()) {
        return;
    }
    animation_->setEasingCurve(curve.curve);
    animation_->setDuration(std::max(1, curve.durationMs));
    animation_->start();
}

void ChromeAnimator::step(double progress) {
    for (const Move& move : moves_) {
        // The QPointer turns null if the widget is destroyed during the animation.
        if (!move.widget) {
            continue;
        }
        move.widget->setGeometry(progress >= 1.0 ? move.to : interpolated(move.from, move.to, progress));
        if (move.fadesIn) {
            setOpacity(*move.widget, progress >= 1.0 ? std::nullopt : std::optional(progress));
        } else if (move.fadesOut) {
            // The effect is removed at the end of a fade-out too, so a later show without
            // animation is fully opaque.
            setOpacity(*move.widget, progress >= 1.0 ? std::nullopt : std::optional(1.0 - progress));
            if (progress >= 1.0) {
                move.widget->hide();
            }
        }
    }
    if (progress >= 1.0) {
        moves_.clear();
    }
}

} // namespace ravlen
