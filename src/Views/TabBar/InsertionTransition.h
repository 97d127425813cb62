#pragma once
// How the strip's pieces come and go (tabs, toolbar buttons, the private badge): a fade with a scale
// from 0.96 about their centre, or the fade alone when motion is reduced, on the strip's animation.

#include "Views/Kit/Motion.h"

class QWidget;

namespace ravlen::InsertionTransition {

// The strip's animation: the smooth spring, or the short ease-out under reduced motion.
MotionCurve stripCurve(const Motion& motion);
// `piece` is laid out and shown already.
void enter(QWidget& piece, const Motion& motion);
// Call before hiding or deleting `piece`.
void leave(QWidget& piece, const Motion& motion);
// Ends every transition running inside `container` at once.
void finishAll(QWidget& container);

} // namespace ravlen::InsertionTransition
