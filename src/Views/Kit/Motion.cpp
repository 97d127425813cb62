/*
 * Turns spring settings into easing curves with durations and starts animations with them.
 * SpringCurve samples the motion of a damped spring over its settling time; Animations swaps that
 * for a short ease-out when motion is reduced.
 */
#include "Views/Kit/Motion.h"

#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace ravlen {

namespace SpringCurve {

double position(SpringSpec spec, double seconds) {
    const double omega = 2 * std::numbers::pi / spec.response;
    const double decay = spec.damping * omega;
    const double envelope = std::exp(-decay * seconds);
    // Critical damping needs its own formula: at a damping of 1 dampedOmega would be 0 and the
    // division below would fail.
    if (spec.damping >= 1) {
        return 1 - envelope * (1 + omega * seconds);
    }
    const double dampedOmega = omega * std::sqrt(1 - spec.damping * spec.damping);
    return 1 - envelope *
                   (std::cos(dampedOmega * seconds) + decay / dampedOmega * std::sin(dampedOmega * seconds));
}

// Damping must be above zero. A response of 0.35 with a damping of 1 settles in 6.9 * 0.35 /
// 6.283, about 0.384 seconds, or 384 ms.
double settleSeconds(SpringSpec spec) {
    // e^-6.9 is about 0.001: the envelope has fallen below a tenth of a percent.
    return 6.9 / (spec.damping * 2 * std::numbers::pi / spec.response);
}

namespace {

// QEasingCurve takes a plain function of progress, so each spring of the kit gets its own.
template <const SpringSpec& spec> qreal curve(qreal progress) {
    // The spring is still a trace off its target at the settling time, so the end is pinned to
    // exactly 1.
    if (progress >= 1) {
        return 1;
    }
    return position(spec, progress * settleSeconds(spec));
}

// The template needs a spec known at compile time, hence the comparisons. A new spring needs its
// own branch, or it gets the gentle curve.
QEasingCurve::EasingFunction functionFor(SpringSpec spec) {
    if (spec == MotionSpec::snappy) {
        return &curve<MotionSpec::snappy>;
    }
    if (spec == MotionSpec::smooth) {
        return &curve<MotionSpec::smooth>;
    }
    return &curve<MotionSpec::gentle>;
}

} // namespace

MotionCurve of(SpringSpec spec) {
    QEasingCurve easing;
    easing.setCustomType(functionFor(spec));
    return {easing, static_cast<int>(std::lround(settleSeconds(spec) * 1000))};
}

} // namespace SpringCurve

namespace Animations {

MotionCurve animation(const Motion& motion, SpringSpec spec) {
    if (motion.reduced) {
        return easeOut(motion, MotionSpec::reducedDuration);
    }
    return SpringCurve::of(spec);
}

MotionCurve easeOut(const Motion& motion, double seconds) {
    // Reduced motion overrides the duration asked for.
    const double duration = motion.reduced ? MotionSpec::reducedDuration : seconds;
    return {QEasingCurve(QEasingCurve::OutQuad), static_cast<int>(std::lround(duration * 1000))};
}

EdgeTransition edgeTransition(const Motion& motion, Edge edge) {
    return {!motion.reduced, edge};
}

void run(QVariantAnimation& animation, const QVariant& from, const QVariant& to, const MotionCurve& curve) {
    // Stopped first so that the new values apply to a fresh run from the start.
    animation.stop();
    animation.setStartValue(from);
    animation.setEndValue(to);
    animation.setEasingCurve(curve.curve);
    animation.setDuration(curve.durationMs);
    animation.start();
}

} // namespace Animations

} // namespace ravlen
