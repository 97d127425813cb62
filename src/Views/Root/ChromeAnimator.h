#pragma once
// Moves the chrome's pieces to their new places as one animation: pieces that stay glide, pieces that
// come fade in and pieces that go fade out, sliding from or to their edge unless motion is reduced.
// The pane canvas is never given to it: it takes its new size at once.

#include "Views/Kit/Motion.h"

#include <QPointer>
#include <QRect>
#include <QWidget>

#include <optional>
#include <vector>

class QVariantAnimation;

namespace ravlen {

struct ChromePlacement {
    QWidget* widget = nullptr;
    std::optional<QRect> target; // none: hidden
    Edge edge = Edge::top;
};

class ChromeAnimator : public QObject {
    Q_OBJECT

public:
    explicit ChromeAnimator(QObject* parent = nullptr);

    // Places every piece; with `animate` false (or nothing moving) at once.
    void apply(const std::vector<ChromePlacement>& placements, const MotionCurve& curve, bool reduced,
               bool animate);
    bool isRunning() const;
    // Jumps to the end of a running animation.
    void finish();

private:
    struct Move {
        QPointer<QWidget> widget;
        QRect from;
        QRect to;
        bool fadesIn = false;
        bool fadesOut = false;
    };
    void step(double progress);

    std::vector<Move> moves_;
    QVariantAnimation* animation_ = nullptr;
};

} // namespace ravlen
