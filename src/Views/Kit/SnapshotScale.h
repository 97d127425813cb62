#pragma once
// Widgets cannot be scaled, so a view that should grow into place (0.96 to 1) or shrink away is drawn
// from a snapshot instead: the live widget already sits at its final geometry, hidden behind an
// overlay that paints its grab() scaled and faded until the animation ends.

#include "Views/Kit/Motion.h"

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace ravlen {

class SnapshotScaleOverlay : public QWidget {
    Q_OBJECT

public:
    enum class Direction { entering, leaving };

    // Where the scale is anchored inside the widget: a point in unit coordinates (0.5, 0 is the top edge).
    SnapshotScaleOverlay(QWidget& target, Direction direction, double fromScale, QPointF anchor);
    // An entering target is shown again however the overlay ends.
    ~SnapshotScaleOverlay() override;

    // 0 is the start of the animation, 1 its end.
    void setProgress(double progress);
    double scale() const;
    double opacity() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap snapshot_;
    QPointer<QWidget> hiddenTarget_;
    Direction direction_;
    double fromScale_;
    QPointF anchor_;
    double progress_ = 0;
};

namespace SnapshotScale {

inline constexpr double insertionScale = 0.96;
inline constexpr double tabSwitchScale = 0.985;

// Plays `target` growing from `fromScale` while fading in; the target is laid out and visible already
// and takes input throughout. Under reduced motion only the fade plays. Returns the overlay, which
// deletes itself at the end.
SnapshotScaleOverlay* enter(QWidget& target, double fromScale, QPointF anchor, const Motion& motion,
                            const MotionCurve& curve);
// Plays `target` shrinking to `toScale` while fading out. Call before hiding or deleting the target:
// its look is taken now.
SnapshotScaleOverlay* leave(QWidget& target, double toScale, QPointF anchor, const Motion& motion,
                            const MotionCurve& curve);

} // namespace SnapshotScale

} // namespace ravlen
