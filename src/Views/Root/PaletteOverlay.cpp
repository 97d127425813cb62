/*
 * Paints a black dim over its area and hosts the palette view on top. setShown() animates
 * progress_ between 0 and 1, paintEvent() turns it into the alpha of the fill, and the widget is
 * hidden once a fade-out has finished.
 */
#include "Views/Root/PaletteOverlay.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace ravlen {

PaletteOverlay::PaletteOverlay(QWidget* parent)
    : ChromeWidget(parent), animation_(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_NoSystemBackground);
    // Decoration only: screen readers see the palette, not the dimming.
    setAccessibleName(QString());
    hide();
    connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        progress_ = std::clamp(value.toDouble(), 0.0, 1.0);
        update();
    });
    connect(animation_, &QVariantAnimation::finished, this, [this] {
        // shown_ is read when the animation ends, so the end of a fade-in leaves the overlay
        // visible.
        if (!shown_) {
            hide();
        }
    });
}

void PaletteOverlay::setPaletteView(QWidget* view) {
    paletteView_ = view;
    if (view != nullptr) {
        view->setParent(this);
        view->show();
    }
    // Places the new view at once; the handler does not read its event, so null is fine.
    resizeEvent(nullptr);
}

void PaletteOverlay::setShown(bool shown) {
    if (shown == shown_) {
        return;
    }
    shown_ = shown;
    animation_->stop();
    if (shown) {
        show();
        raise();
    }
    const MotionCurve curve = Animations::animation(chrome().motion, MotionSpec::smooth);
    // Starts from the current value: reopening during a fade-out at 0.4 runs from 0.4 to 1.0
    // without a jump.
    animation_->setStartValue(progress_);
    animation_->setEndValue(shown ? 1.0 : 0.0);
    animation_->setEasingCurve(curve.curve);
    animation_->setDuration(curve.durationMs);
    animation_->start();
}

void PaletteOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QColor dim(Qt::black);
    dim.setAlphaF(static_cast<float>(dimOpacity(themePalette().theme) * progress_));
    painter.fillRect(rect(), dim);
}

void PaletteOverlay::mousePressEvent(QMouseEvent* event) {
    // Accepting keeps the press from passing on to the parent widget.
    event->accept();
    emit dimClicked();
}

void PaletteOverlay::resizeEvent(QResizeEvent*) {
    if (paletteView_ != nullptr) {
        const QSize size = paletteView_->sizeHint();
        // A view may keep room around its card (for a shadow): the card itself sits at the top line.
        const int top = paletteTop - paletteView_->contentsMargins().top();
        // Centred across the width: an 800 wide overlay puts a 500 wide view at x 150. A top
        // margin of 20 starts the view 20 above paletteTop.
        paletteView_->setGeometry((width() - size.width()) / 2, top, size.width(), size.height());
    }
}

} // namespace ravlen
