/*
 * Tells a drag from a click by remembering where the left button went down. The move begins once
 * the pointer has travelled far enough, and SystemMove then takes over; a release or double click
 * forgets the press.
 */
#include "Views/Window/WindowDragArea.h"

#include "Views/Window/SystemMove.h"

#include <QApplication>
#include <QMouseEvent>

namespace ravlen {

WindowDragArea::WindowDragArea(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void WindowDragArea::toggleMaximised(QWidget& window) {
    if (window.isMaximized()) {
        window.showNormal();
    } else {
        window.showMaximized();
    }
}

void WindowDragArea::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressedAt_ = event->globalPosition().toPoint();
    event->accept();
}

void WindowDragArea::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    const QPoint travelled = event->globalPosition().toPoint() - *pressedAt_;
    // The distance is the sum of both axes: with a threshold of 10, 6 across and 3 down wait, 6
    // across and 4 down start the move.
    if (travelled.manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    const QPoint start = *pressedAt_;
    // Cleared before the handover, so later move events can't start a second one.
    pressedAt_.reset();
    SystemMove::move(*window(), start);
}

void WindowDragArea::mouseReleaseEvent(QMouseEvent* event) {
    pressedAt_.reset();
    QWidget::mouseReleaseEvent(event);
}

void WindowDragArea::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    pressedAt_.reset();
    event->accept();
    toggleMaximised(*window());
}

} // namespace ravlen
