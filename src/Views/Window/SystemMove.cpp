/*
 * Starts a move or resize through the platform and, where that is refused or there is no native
 * window yet, falls back to a ManualWindowDrag. That object watches the application's mouse
 * events, sets the geometry from the pointer's travel since the press, and deletes itself on
 * release. The window is its parent, so it cannot outlive the window it refers to.
 */
#include "Views/Window/SystemMove.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace ravlen {

ManualWindowDrag::ManualWindowDrag(QWidget& window, QPoint press, Qt::Edges edges)
    : QObject(&window), window_(window), press_(press), start_(window.geometry()), edges_(edges) {
    // Filtering the application, not one widget, keeps the drag going whichever of its widgets
    // receives the mouse events.
    qApp->installEventFilter(this);
}

bool ManualWindowDrag::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint delta = mouse->globalPosition().toPoint() - press_;
        if (edges_ == Qt::Edges()) {
            window_.move(start_.topLeft() + delta);
        } else {
            // Worked out from the starting geometry each time, so the edge meets the pointer again
            // after being held at the minimum.
            window_.setGeometry(SystemMove::resized(start_, edges_, delta, window_.minimumSize()));
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        // Deferred, since this object's own filter is still running.
        deleteLater();
        qApp->removeEventFilter(this);
    }
    return false;
}

namespace SystemMove {

QRect resized(const QRect& start, Qt::Edges edges, QPoint delta, QSize minimum) {
    QRect result = start;
    if (edges & Qt::LeftEdge) {
        // QRect's right() is left + width - 1, hence the ones. With left 100, right 699 and a
        // minimum width of 480, the left edge stops at 699 + 1 - 480 = 220, and the right edge
        // stays put.
        result.setLeft(std::min(start.left() + delta.x(), start.right() + 1 - minimum.width()));
    }
    if (edges & Qt::RightEdge) {
        result.setRight(std::max(start.right() + delta.x(), start.left() + minimum.width() - 1));
    }
    if (edges & Qt::TopEdge) {
        result.setTop(std::min(start.top() + delta.y(), start.bottom() + 1 - minimum.height()));
    }
    if (edges & Qt::BottomEdge) {
        result.setBottom(std::max(start.bottom() + delta.y(), start.top() + minimum.height() - 1));
    }
    return result;
}

void move(QWidget& window, QPoint globalPress) {
    QWindow* handle = window.windowHandle();
    if (handle != nullptr && handle->startSystemMove()) {
        return;
    }
    new ManualWindowDrag(window, globalPress, {});
}

void resize(QWidget& window, Qt::Edges edges, QPoint globalPress) {
    QWindow* handle = window.windowHandle();
    if (handle != nullptr && handle->startSystemResize(edges)) {
        return;
    }
    new ManualWindowDrag(window, globalPress, edges);
}

} // namespace SystemMove

} // namespace ravlen
