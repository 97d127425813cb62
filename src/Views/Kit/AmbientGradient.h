#pragma once
// The slow accent glow behind the chrome. It moves to the next of four anchors whenever the phase
// grows (tab switches, focus moves, finished commands), so the window feels alive without distracting.

#include "Views/Kit/ChromeWidget.h"

#include <QPointF>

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

class AmbientGradient : public ChromeWidget {
    Q_OBJECT

public:
    explicit AmbientGradient(QWidget* parent = nullptr);

    int phase() const { return phase_; }
    void setPhase(int phase);
    // The centre being drawn now, in unit coordinates.
    QPointF currentCentre() const { return centre_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int phase_ = 0;
    QPointF centre_;
    QVariantAnimation* animation_ = nullptr;
};

} // namespace ravlen
