/*
 * Keeps a see-through overlay on top of the scroll area that holds the keyboard. The application's
 * focusChanged signal leads to focusMoved, which picks an area or none; follow moves the event
 * filter over to it, and place sets the overlay's geometry and visibility. While an area is
 * followed, its own move, resize, show and hide events run place again, so the ring stays with it.
 */
#include "Views/Sheets/SheetFocusRing.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>

namespace ravlen {

namespace {

constexpr double lineWidth = 2;
constexpr double cornerRadius = 6; // the radius of the sheets' faint fields

} // namespace

SheetFocusRing::SheetFocusRing(QWidget* sheet) : QWidget(sheet) {
    // The overlay covers the whole area, so clicks and wheel turns have to pass through it to the
    // text below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    hide();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusMoved(now); });
}

void SheetFocusRing::focusMoved(QWidget* now) {
    auto* area = qobject_cast<QAbstractScrollArea*>(now);
    // Focus on anything but a scroll area inside this sheet, or on nothing at all, gives false and
    // takes the ring away.
    const bool ringed = area && parentWidget()->isAncestorOf(area) &&
                        area->window()->testAttribute(Qt::WA_KeyboardFocusChange);
    follow(ringed ? area : nullptr);
}

void SheetFocusRing::follow(QAbstractScrollArea* area) {
    if (area_ != area) {
        if (area_)
            area_->removeEventFilter(this);
        area_ = area;
        if (area_)
            area_->installEventFilter(this);
    }
    place();
}

void SheetFocusRing::place() {
    if (!area_ || !area_->isVisible()) {
        hide();
        return;
    }
    // The area may be nested several layouts deep, so its corner is mapped into the sheet's
    // coordinates, in which this widget is placed.
    setGeometry(QRect(area_->mapTo(parentWidget(), QPoint()), area_->size()));
    raise();
    show();
    update();
}

bool SheetFocusRing::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
            place();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SheetFocusRing::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette().color(QPalette::Highlight), lineWidth));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path: moving the path in by half the width, 1 of 2, keeps the whole
    // line inside the widget.
    const double inset = lineWidth / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), cornerRadius,
                            cornerRadius);
}

} // namespace ravlen
