/*
 * Plays the strip's enter and leave transitions through snapshot overlays, with one scale, centre
 * and curve for both directions.
 */
#include "Views/TabBar/InsertionTransition.h"

#include "Views/Kit/SnapshotScale.h"

#include <QWidget>

namespace ravlen::InsertionTransition {

namespace {
constexpr QPointF centre{0.5, 0.5};
} // namespace

MotionCurve stripCurve(const Motion& motion) {
    return Animations::animation(motion, MotionSpec::smooth);
}

void enter(QWidget& piece, const Motion& motion) {
    SnapshotScale::enter(piece, SnapshotScale::insertionScale, centre, motion, stripCurve(motion));
}

void leave(QWidget& piece, const Motion& motion) {
    SnapshotScale::leave(piece, SnapshotScale::insertionScale, centre, motion, stripCurve(motion));
}

void finishAll(QWidget& container) {
    // The search covers nested children too and returns a separate list, so deleting overlays does
    // not disturb the loop.
    for (SnapshotScaleOverlay* overlay : container.findChildren<SnapshotScaleOverlay*>()) {
        delete overlay;
    }
}

} // namespace ravlen::InsertionTransition
