#pragma once
// How a window's views move: springs normally, a short ease-out fade under reduced motion. Every
// animated change of the chrome takes its curve and duration from here.

#include "DesignSystem/MotionTokens.h"

#include <QEasingCurve>
#include <QVariant>

class QVariantAnimation;

namespace ravlen {

enum class Edge { top, leading, bottom, trailing };

// One animation: a curve over a duration. A spring is a custom curve that settles at the end of its
// duration, so it runs on any Qt animation.
struct MotionCurve {
    QEasingCurve curve;
    int durationMs = 0;
};

// How a view enters or leaves: always a fade, moving in from `edge` unless motion is reduced.
struct EdgeTransition {
    bool moves = false;
    Edge edge = Edge::top;
    bool operator==(const EdgeTransition&) const = default;
};

// What one window hands down to its views: motion, and whether floating surfaces may use glass (no
// such effect exists here, so surfaces always draw their plain fill). A view nobody configured sees the
// default: motion not reduced, glass allowed.
struct ChromeContext {
    Motion motion;
    bool glass = true;
    bool operator==(const ChromeContext&) const = default;
};

namespace Animations {

// The spring of `spec` (one of the three of MotionSpec), or an ease-out of the reduced duration.
MotionCurve animation(const Motion& motion, SpringSpec spec);
// An ease-out of `seconds`, or of the reduced duration.
MotionCurve easeOut(const Motion& motion, double seconds);
EdgeTransition edgeTransition(const Motion& motion, Edge edge);
// Starts `animation` again, from `from` to `to` along `curve`.
void run(QVariantAnimation& animation, const QVariant& from, const QVariant& to, const MotionCurve& curve);

} // namespace Animations

namespace SpringCurve {
// The curve of one of the three springs of MotionSpec, lasting until it settles (to within 0.1 %).
MotionCurve of(SpringSpec spec);
// Position of a spring released from 0 towards 1, `seconds` after release.
double position(SpringSpec spec, double seconds);
double settleSeconds(SpringSpec spec);
} // namespace SpringCurve

} // namespace ravlen
