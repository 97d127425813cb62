/*
 * Puts the window together from three layers: the content across the whole area, the window
 * buttons over it, and the resize grips on top. Changes of size, window state, content or title
 * row height all run through layoutChrome, which places the layers afresh. Requests from the
 * buttons become ordinary QWidget calls, so the close button takes the same path through
 * closeEvent as the window manager does. Moves, resizes, state changes and activation go out as
 * signals.
 */
#include "Views/Window/RavWindow.h"

#include "Views/Window/WindowButtons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace ravlen {

RavWindow::RavWindow(Scheduler* scheduler)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), buttons_(new WindowButtons(*this, scheduler)),
      resizeBand_(*this) {
    setMinimumSize(minimumWidth, minimumHeight);
    // The signal covers the whole application, so focus that lands in another window, or nowhere,
    // is filtered out here.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* previous, QWidget* now) {
        if (now != nullptr && now->window() == this && onFirstResponderChange) {
            onFirstResponderChange(previous, now);
        }
    });
    connect(buttons_, &WindowButtons::minimiseRequested, this, &QWidget::showMinimized);
    connect(buttons_, &WindowButtons::maximiseRequested, this, [this] {
        if (isMaximized()) {
            showNormal();
        } else {
            showMaximized();
        }
    });
    connect(buttons_, &WindowButtons::closeRequested, this, &QWidget::close);
}

void RavWindow::setContent(QWidget* content) {
    content_ = content;
    content->setParent(this);
    content->show();
    layoutChrome();
}

void RavWindow::setTitleRowHeight(int height) {
    titleRowHeight_ = height;
    layoutChrome();
}

// The order of stacking matters: the grips are raised after the buttons, or the buttons would
// cover any part of the band they overlap.
void RavWindow::layoutChrome() {
    if (content_ != nullptr) {
        content_->setGeometry(rect());
        content_->lower();
    }
    buttons_->adjustSize();
    const QSize size = buttons_->sizeHint();
    // In a window 800 wide with a 38-point title row, a block of 80 by 24 lands at x = 800 - 6 -
    // 80 = 714 and y = (38 - 24) / 2 = 7.
    buttons_->setGeometry(width() - buttonsRightMargin - size.width(), (titleRowHeight_ - size.height()) / 2,
                          size.width(), size.height());
    buttons_->raise();
    resizeBand_.update();
}

void RavWindow::closeEvent(QCloseEvent* event) {
    // With no shouldClose set, the window closes unasked.
    if (shouldClose && !shouldClose()) {
        event->ignore();
        return;
    }
    event->accept();
}

void RavWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    emit moved();
}

void RavWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChrome();
    emit resized();
}

void RavWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange) {
        // The grips' visibility depends on the window state, so the layout runs here as well as on
        // a resize.
        layoutChrome();
        buttons_->windowStateChanged();
        emit windowStateChangedFrom(static_cast<QWindowStateChangeEvent*>(event)->oldState());
    } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        emit activated();
    }
}

void RavWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The native window that reports screen changes may not exist before the first show; the flag
    // keeps later shows from connecting twice.
    if (!screenWatched_ && windowHandle() != nullptr) {
        screenWatched_ = true;
        connect(windowHandle(), &QWindow::screenChanged, this, &RavWindow::screenChanged);
    }
}

} // namespace ravlen
