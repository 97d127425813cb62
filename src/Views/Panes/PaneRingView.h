#pragma once
// The ring painted over a pane's card, inside its rounded edge; it takes no pointer input. A change of
// style eases from the old ring to the new one. Its mask is the band along the edge that the ring can
// touch, so a terminal drawing below it repaints the ring only where the two meet.

#include "Views/Kit/Motion.h"
#include "Views/Panes/PaneRing.h"

#include <QWidget>

class QVariantAnimation;

namespace ravlen {

class PaneRingView final : public QWidget {
    Q_OBJECT

public:
    explicit PaneRingView(QWidget* parent = nullptr);

    void setRadius(double radius);
    // Animates from the ring as drawn now when `animated`, else jumps.
    void setStyle(const PaneRingStyle& style, const MotionCurve& curve, bool animated);
    const PaneRingStyle& style() const { return target_; }
    bool isAnimating() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PaneRingStyle drawn() const;
    void updateMask();

    PaneRingStyle from_;
    PaneRingStyle target_;
    double progress_ = 1;
    double radius_ = 0;
    bool styled_ = false;
    QVariantAnimation* animation_ = nullptr;
};

} // namespace ravlen
