#include "Views/TabBar/TabScrollArea.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace ravlen {

namespace {

// One notch of a wheel, in the units of QWheelEvent::angleDelta.
constexpr int notch = 120;

} // namespace

TabScrollArea::TabScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    QScrollBar* bar = horizontalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, &TabScrollArea::updateFades);
    connect(bar, &QScrollBar::rangeChanged, this, &TabScrollArea::updateFades);
}

void TabScrollArea::wheelEvent(QWheelEvent* event) {
    // The row only moves sideways, so whichever way the wheel turns moves it; a touchpad reports
    // pixels, a wheel notches.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    const auto dominant = [](QPoint delta) {
        return std::abs(delta.x()) > std::abs(delta.y()) ? delta.x() : delta.y();
    };
    QScrollBar* bar = horizontalScrollBar();
    const int step = bar->singleStep() * QApplication::wheelScrollLines();
    const int distance = pixels.isNull() ? dominant(angle) * step / notch : dominant(pixels);
    const int before = bar->value();
    bar->setValue(before - distance);
    // A wheel that moves nothing is left to the strip around the row.
    event->setAccepted(bar->value() != before);
}

void TabScrollArea::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    updateFades();
}

void TabScrollArea::updateFades() {
    const QScrollBar* bar = horizontalScrollBar();
    fadesAtStart_ = bar->value() > bar->minimum();
    fadesAtEnd_ = bar->value() < bar->maximum();
    if (!fadesAtStart_ && !fadesAtEnd_) {
        // Nothing beyond either edge: the row draws directly, without an offscreen pass.
        if (fade_ != nullptr) {
            viewport()->setGraphicsEffect(nullptr);
            fade_ = nullptr;
        }
        return;
    }
    if (fade_ == nullptr) {
        fade_ = new QGraphicsOpacityEffect(viewport());
        viewport()->setGraphicsEffect(fade_);
    }
    const double width = std::max(1, viewport()->width());
    const double edge = std::min(0.5, fadeWidth / width);
    QLinearGradient mask(0, 0, width, 0);
    mask.setColorAt(0, fadesAtStart_ ? Qt::transparent : Qt::black);
    mask.setColorAt(edge, Qt::black);
    mask.setColorAt(1 - edge, Qt::black);
    mask.setColorAt(1, fadesAtEnd_ ? Qt::transparent : Qt::black);
    fade_->setOpacityMask(mask);
}

} // namespace ravlen
