#include "Views/Panes/TerminalContainerView.h"

#include "AppCore/AppModel.h"
#include "Views/Kit/TurnQueue.h"
#include "Views/Menus/PaneContextMenu.h"
#include "Views/Menus/WindowActions.h"
#include "Views/Panes/CardShape.h"
#include "Views/Panes/RavTerminalView.h"

#include <algorithm>
#include <utility>

namespace ravlen {

TerminalContainerView::TerminalContainerView(PaneID pane, AppModel& model, QWidget* parent)
    : QWidget(parent), pane_(std::move(pane)), model_(&model) {
    setAttribute(Qt::WA_NoSystemBackground);
    adoptSessionView();
}

TerminalContainerView::~TerminalContainerView() {
    // Qt deletes children with their parent: a view still held goes back to its session, unparented.
    if (RavTerminalView* view = hostedView()) {
        view->hide();
        view->setParent(nullptr);
    }
}

QRect TerminalContainerView::terminalFrame(QSize size) {
    return QRect(6, 2, std::max(1, size.width() - 8), std::max(1, size.height() - 4));
}

RavTerminalView* TerminalContainerView::hostedView() const {
    return hosted_ && hosted_->parentWidget() == this ? hosted_.data() : nullptr;
}

void TerminalContainerView::setCorners(double radius, bool roundsTop) {
    if (radius == radius_ && roundsTop == roundsTop_) {
        return;
    }
    radius_ = radius;
    roundsTop_ = roundsTop;
    applyClipShape();
}

void TerminalContainerView::adoptSessionView() {
    if (!model_) {
        return;
    }
    TerminalSession* session = model_->panes().session(pane_);
    if (session == nullptr) {
        return;
    }
    // The first container to show the session makes its view; the others borrow it.
    RavTerminalView& view = RavTerminalView::of(*session);
    if (hostedView() == &view) {
        return;
    }
    attach(view);
}

void TerminalContainerView::attach(RavTerminalView& view) {
    // Taking the view out of whichever container held it, in this window or another; the view reports
    // its size to its program again once it has settled in here.
    view.setParent(this);
    hosted_ = &view;
    // Keys go to the program unless they are a shortcut of the window the view is in at the time.
    view.reservedChord = [&view](const QKeyEvent& event) {
        const WindowActions* actions = WindowActions::of(view.window());
        return actions && actions->isReservedChord(event);
    };
    // A right click opens the pane's menu, made afresh each time for the window that shows the pane then.
    // The pane takes the focus first, so the menu's pane actions apply to it. None when no window shows it.
    view.contextMenuProvider = [model = model_, pane = pane_]() -> QMenu* {
        WindowState* window = model ? model->windows().windowContaining(pane) : nullptr;
        if (!window)
            return nullptr;
        model->focus(pane, *window);
        return PaneContextMenu::make(*model, *window);
    };
    layoutHostedView();
    view.show();
    startLater();
    claimFocus();
}

void TerminalContainerView::layoutHostedView() {
    RavTerminalView* view = hostedView();
    if (view == nullptr) {
        return;
    }
    const QRect frame = terminalFrame(size());
    if (view->geometry() != frame) {
        view->setGeometry(frame);
    }
    applyClipShape();
}

void TerminalContainerView::applyClipShape() {
    RavTerminalView* view = hostedView();
    if (view == nullptr) {
        return;
    }
    if (radius_ <= 0) {
        view->setClipShape(QPainterPath());
        return;
    }
    // The container's rounded outline, in the terminal's own coordinates.
    const QRect frame = terminalFrame(size());
    view->setClipShape(CardShape::outline(QRectF(rect()), radius_, roundsTop_).translated(-frame.topLeft()));
}

void TerminalContainerView::startIfLargeEnough() {
    // Hidden tabs, zoomed-away panes and windows not on screen start nothing.
    if (!model_ || hostedView() == nullptr || !isVisible() || width() <= minimumStartWidth ||
        height() <= minimumStartHeight) {
        return;
    }
    model_->panes().startIfNeeded(pane_);
}

void TerminalContainerView::startLater() {
    if (std::exchange(startQueued_, true))
        return;
    TurnQueue::enqueue(*this, [this] {
        startQueued_ = false;
        startIfLargeEnough();
    });
}

void TerminalContainerView::claimFocus() {
    if (model_ && hostedView() != nullptr) {
        model_->claimFocusIfNeeded(pane_);
    }
}

void TerminalContainerView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutHostedView();
    startLater();
}

void TerminalContainerView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layoutHostedView();
    startLater();
    claimFocus();
}

} // namespace ravlen
