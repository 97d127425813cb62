#pragma once
// The slow accent glow behind the chrome. It moves to the next of four anchors whenever the phase
// grows (tab switches, focus moves, finished commands), so the window feels alive without distracting.
//
// Not a widget: the window's backdrop draws it as part of its own painting. A widget of its own would
// lie beside the window's content, and Qt would repaint it under every frame a terminal draws.

#include "Views/Kit/WindowColours.h"

#include <QObject>
#include <QPointF>

class QPainter;
class QRect;
class QVariantAnimation;

namespace ravlen {

namespace AmbientGlow {
// The centre for a phase, in unit coordinates (x from the left, y from the top).
QPointF anchor(int phase);
// The end radius: at least 320 points, else 0.55 of the width.
double endRadius(double width);
// The accent's opacity at the centre: 0.2 on dark themes, 0.13 on light ones.
double strength(const TerminalTheme& theme);
} // namespace AmbientGlow

class AmbientGradient : public QObject {
    Q_OBJECT

public:
    explicit AmbientGradient(QObject* parent = nullptr);

    int phase() const { return phase_; }
    // Moves the glow to the phase's anchor: gliding there, or at once with reduced motion.
    void setPhase(int phase, bool reducedMotion);
    // The centre being drawn now, in unit coordinates.
    QPointF currentCentre() const { return centre_; }
    // Draws the glow over `area` in the palette's accent.
    void paint(QPainter& painter, const QRect& area, const WindowColours& palette) const;

signals:
    // The centre moved: whoever draws the glow repaints.
    void centreChanged();

private:
    int phase_ = 0;
    QPointF centre_;
    QVariantAnimation* animation_ = nullptr;
};

} // namespace ravlen
