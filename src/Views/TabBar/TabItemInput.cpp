// A tab item's input: clicks select, a drag carries the tab, drops reorder, and the context menu.

#include "Views/TabBar/TabItemView.h"

#include "AppCore/AppModel.h"
#include "AppCore/PaneDrag.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

#include <algorithm>

namespace ravlen {

// Only notes where a left press began. The tab is selected on release, so the same press can still
// become a drag; other buttons go to the base class.
void TabItemView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        ChromeWidget::mousePressEvent(event);
        return;
    }
    pressedAt_ = event->position().toPoint();
    event->accept();
}

void TabItemView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressedAt_ || !(event->buttons() & Qt::LeftButton)) {
        return;
    }
    // The distance is the sum of both axes: 3 across and 4 down count as 7. Below the platform's
    // drag threshold the movement still belongs to a click.
    if ((event->position().toPoint() - *pressedAt_).manhattanLength() < QApplication::startDragDistance()) {
        return;
    }
    // Cleared before the drag starts, so later moves cannot start a second drag and a later
    // release does not select the tab.
    pressedAt_.reset();
    startDrag();
}

void TabItemView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressedAt_) {
        ChromeWidget::mouseReleaseEvent(event);
        return;
    }
    pressedAt_.reset();
    event->accept();
    // The press is forgotten either way, but letting go outside the item cancels the click.
    if (rect().contains(event->position().toPoint())) {
        model_.selectTab(tabID_, state_);
    }
}

void TabItemView::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second click of a double click on a tab is one more click on it, never the strip's zoom.
    mousePressEvent(event);
}

void TabItemView::startDrag() {
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(QString::fromStdString(PaneDrag::tabPayload(tabID_)));
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    // Runs its own event loop and returns when the drag has ended. The drag object owns the mime
    // data, and Qt deletes the drag itself afterwards.
    drag->exec(Qt::MoveAction);
}

// The one test behind both the hover feedback and the drop, so the two cannot disagree. It needs a
// tab payload, and both the dragged tab and this item's tab must still be in the window.
std::optional<TabID> TabItemView::tabMovedBy(const QString& text) const {
    const auto dragged = PaneDrag::tabFromPayload(text.toStdString());
    // A tab of another window never moves here: tabs move only within their own window.
    if (!dragged || !state_.tabIndex(tabID_) || !state_.tabIndex(*dragged)) {
        return std::nullopt;
    }
    return dragged;
}

bool TabItemView::takesDrop(const QString& text) const {
    return tabMovedBy(text).has_value();
}

bool TabItemView::dropText(const QString& text) {
    const auto dragged = tabMovedBy(text);
    if (!dragged) {
        return false;
    }
    // The index can be read without a check because tabMovedBy() has just found this tab in the
    // window. It is this tab's position before the move; a tab dropped on itself passes its own
    // index.
    model_.moveTab(*dragged, state_, static_cast<std::int64_t>(*state_.tabIndex(tabID_)));
    return true;
}

void TabItemView::dragEnterEvent(QDragEnterEvent* event) {
    dragMoveEvent(event);
}

void TabItemView::dragMoveEvent(QDragMoveEvent* event) {
    // A pane, or text that moves no tab, shows "no drop" instead of a drop that would do nothing.
    if (event->mimeData()->hasText() && takesDrop(event->mimeData()->text())) {
        event->acceptProposedAction();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void TabItemView::dropEvent(QDropEvent* event) {
    if (event->mimeData()->hasText() && dropText(event->mimeData()->text())) {
        event->acceptProposedAction();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void TabItemView::closeTab() {
    model_.closeTab(tabID_, state_, false);
}

// The actions capture the tab's id and a guarded pointer to the window state rather than the item,
// so an action chosen after the state is gone does nothing. The model is held as a plain pointer
// and has to outlive the menu.
QMenu* TabItemView::makeContextMenu(QWidget* parent) {
    auto* menu = new QMenu(parent);
    QPointer<WindowState> state(&state_);
    AppModel* model = &model_;
    const TabID tab = tabID_;
    menu->addAction(QStringLiteral("Rename Tab…"), menu, [state, model, tab] {
        if (state) {
            model->requestRenameTab(tab, *state);
        }
    });
    QAction* detach = menu->addAction(QStringLiteral("Move Tab to New Window"), menu, [state, model, tab] {
        if (state) {
            model->windows().detachTab(tab, *state);
        }
    });
    // Decided once, when the menu is made: a window with a single tab, or the quick terminal,
    // offers the entry greyed out.
    detach->setEnabled(!state_.isQuickTerminal() && state_.tabs().size() >= 2);
    menu->addSeparator();
    menu->addAction(QStringLiteral("Close Tab"), menu, [state, model, tab] {
        if (state) {
            model->closeTab(tab, *state, false);
        }
    });
    return menu;
}

void TabItemView::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeContextMenu(this);
    // popup() returns at once, so the menu has to delete itself when it closes. Without this, each
    // right click would leave another menu behind as a child of the item.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

} // namespace ravlen
