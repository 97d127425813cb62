/*
 * Paints a session's state as a dot and, over it, an accent ring that marks a pulse. The ring's
 * scale and opacity both follow from one progress value, which the animation advances and each
 * pulse change resets; painting only reads the current state. A pulse is recognised by its
 * identifier, so handing in the same one again changes nothing.
 */
#include "Views/Kit/StatusDot.h"

#include <QPainter>
#include <QVariantAnimation>

namespace ravlen {

namespace {
constexpr double idleOpacity = 0.85;
constexpr double haloOpacity = 0.28;
constexpr double haloScale = 1.9;
constexpr double endedOpacity = 0.8;
constexpr double endedLineWidth = 1.2;
constexpr double ringLineWidth = 1.5;
// The ring grows to 6 * 2.8 = 16.8 across, which still fits the widget's side of 18; a larger
// scale needs a larger side.
constexpr double ringGrownScale = 2.8;
constexpr double ringRestingOpacity = 0.9;
constexpr int pulseMs = 900;

QRectF circle(QPointF centre, double diameter) {
    return QRectF(centre.x() - diameter / 2, centre.y() - diameter / 2, diameter, diameter);
}
} // namespace

StatusDot::StatusDot(QWidget* parent) : ChromeWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(accessibilityLabel(activity_));
    pulseAnimation_ = new QVariantAnimation(this);
    pulseAnimation_->setStartValue(0.0);
    pulseAnimation_->setEndValue(1.0);
    pulseAnimation_->setDuration(pulseMs);
    pulseAnimation_->setEasingCurve(QEasingCurve::OutQuad);
    connect(pulseAnimation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        pulseProgress_ = value.toDouble();
        update();
    });
}

void StatusDot::setActivity(SessionActivity activity) {
    if (activity == activity_) {
        return;
    }
    activity_ = activity;
    setAccessibleName(accessibilityLabel(activity));
    update();
}

void StatusDot::setPulse(std::optional<QUuid> pulse, bool played) {
    // Equal values return here whatever `played` says, so a pulse under way is not cut short by a
    // repeated call.
    if (pulse == pulse_) {
        return;
    }
    pulse_ = pulse;
    // The new value is already stored, so under reduced motion the ring rests at scale 1 and
    // opacity 0.9, and the same value will not play later. Without a pulse its opacity is 0.
    if (!pulse || chrome().motion.reduced) {
        // At rest: a dot handed on from a pulse in progress stops it.
        pulseAnimation_->stop();
        pulsing_ = false;
        update();
        return;
    }
    if (played) {
        pulseAnimation_->stop();
        // Pulsing at progress 1 is the state a finished animation leaves behind: the ring is fully
        // grown and its opacity is 0, so only the dot is seen.
        pulsing_ = true;
        pulseProgress_ = 1;
        update();
        return;
    }
    // Back to the small ring first, so every new value plays from the start.
    pulsing_ = true;
    ++pulsesPlayed_;
    // Qt ignores start() on a running animation, so without this stop a second pulse would merely
    // continue the first.
    pulseAnimation_->stop();
    pulseProgress_ = 0;
    pulseAnimation_->start();
}

double StatusDot::ringScale() const {
    // Halfway through, the scale is 1 + 1.8 * 0.5 = 1.9 and the opacity 0.9 * 0.5 = 0.45.
    return 1 + (ringGrownScale - 1) * (pulsing_ ? pulseProgress_ : 0.0);
}

double StatusDot::ringOpacity() const {
    if (!pulse_) {
        return 0;
    }
    return ringRestingOpacity * (1 - (pulsing_ ? pulseProgress_ : 0.0));
}

void StatusDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Taken in floating point, since the integer centre of an 18-wide rectangle is 8 rather than 9
    // and would set the dot off centre.
    const QPointF centre = QRectF(rect()).center();
    const WindowColours& palette = themePalette();
    const QRectF dot = circle(centre, dotDiameter);
    switch (activity_) {
    case SessionActivity::idle:
        painter.setPen(Qt::NoPen);
        painter.setBrush(toQColor(palette.successTone(), idleOpacity));
        painter.drawEllipse(dot);
        break;
    case SessionActivity::busy:
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette.accent(haloOpacity));
        painter.drawEllipse(circle(centre, dotDiameter * haloScale));
        painter.setBrush(palette.accent());
        painter.drawEllipse(dot);
        break;
    case SessionActivity::ended:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette.secondaryText(endedOpacity), endedLineWidth));
        // A pen straddles its path, so moving in by half its width keeps the outline's outer edge
        // at the dot's diameter.
        painter.drawEllipse(
            dot.adjusted(endedLineWidth / 2, endedLineWidth / 2, -endedLineWidth / 2, -endedLineWidth / 2));
        break;
    }
    const double opacity = ringOpacity();
    if (opacity > 0) {
        const double diameter = dotDiameter * ringScale();
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(palette.accent(opacity), ringLineWidth));
        const double inset = ringLineWidth / 2;
        painter.drawEllipse(circle(centre, diameter).adjusted(inset, inset, -inset, -inset));
    }
}

} // namespace ravlen
