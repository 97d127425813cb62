#pragma once
// How a window's views move: springs normally, a short ease-out fade under reduced motion. Every
// animated change of the chrome takes its curve and duration from here.

#include "DesignSystem/MotionTokens.h"

#include <QEasingCurve>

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

struct Motion {
    bool reduced = false;

    bool operator==(const Motion&) const = default;

    // The spring of `spec`, or an ease-out of the reduced duration.
    MotionCurve animation(SpringSpec spec) const;
    // An ease-out of `seconds`, or of the reduced duration.
    MotionCurve easeOut(double seconds) const;
    EdgeTransition edgeTransition(Edge edge) const { return {!reduced, edge}; }
};

// What one window hands down to its views: motion, and whether floating surfaces may use glass (no
// such effect exists here, so surfaces always draw their plain fill). A view nobody configured sees the
// default: motion not reduced, glass allowed.
struct ChromeContext {
    Motion motion;
    bool glass = true;
    bool operator==(const ChromeContext&) const = default;
};

namespace SpringCurve {
// The curve and the time the spring takes to settle (to within 0.1 % of its target).
MotionCurve of(SpringSpec spec);
// Position of a critically or under-damped spring released from 0 towards 1, `seconds` after release.
double position(SpringSpec spec, double seconds);
double settleSeconds(SpringSpec spec);
} // namespace SpringCurve

} // namespace ravlen
