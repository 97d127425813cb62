// The header as the pane's handle: pointer hover, clicks, the drag that carries the pane, drops of
// other panes and the context menu.

#include "AppCore/AppModel.h"
#include "AppCore/PaneDrag.h"
#include "AppCore/WindowState.h"
#include "Views/Panes/PaneHeaderDrop.h"
#include "Views/Panes/PaneHeaderMenu.h"
#include "Views/Panes/PaneHeaderView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>

namespace ravlen {

void PaneHeaderView::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovering_ = true;
    syncButtons();
}

void PaneHeaderView::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovering_ = false;
    syncButtons();
}

void PaneHeaderView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressPosition_ = event->position().toPoint();
    event->accept();
}

void PaneHeaderView::mouseMoveEvent(QMouseEvent* event) {
    if (!pressPosition_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    if ((event->position().toPoint() - *pressPosition_).manhattanLength() < QApplication::startDragDistance())
        return;
    const QPoint hotSpot = *pressPosition_;
    pressPosition_.reset();
    startDrag(hotSpot);
}

void PaneHeaderView::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !pressPosition_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    pressPosition_.reset();
    event->accept();
    focusPane();
}

void PaneHeaderView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    zoomPane();
}

void PaneHeaderView::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
    if (QMenu* menu = makeMenu())
        menu->popup(event->globalPos());
}

QMenu* PaneHeaderView::makeMenu() {
    if (!window_ || !model_)
        return nullptr;
    return PaneHeaderMenu::make(pane_, *window_, *model_, this);
}

// The actions copy what they pass: the model may rearrange the panes, which can take this header away
// before it returns.
void PaneHeaderView::focusPane() {
    if (!window_ || !model_)
        return;
    const PaneID pane = pane_;
    model_->focus(pane, *window_);
}

void PaneHeaderView::zoomPane() {
    if (!window_ || !model_)
        return;
    const PaneID pane = pane_;
    QPointer<WindowState> window = window_;
    AppModel& model = *model_;
    model.focus(pane, *window);
    if (window)
        model.perform(AppAction::zoomPane, window);
}

void PaneHeaderView::closePane() {
    if (!window_ || !model_)
        return;
    const PaneID pane = pane_;
    model_->closePane(pane, *window_, false);
}

QMimeData* PaneHeaderView::dragData(const PaneID& pane) {
    auto* data = new QMimeData;
    data->setText(QString::fromStdString(PaneDrag::panePayload(pane)));
    return data;
}

void PaneHeaderView::startDrag(QPoint hotSpot) {
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData(pane_));
    drag->setPixmap(grab());
    drag->setHotSpot(hotSpot);
    // The drop may move this pane to another window, whose refresh can delete this header before the
    // drag returns: nothing of it is touched afterwards.
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
}

bool PaneHeaderView::acceptsDrop(const QMimeData* data) const {
    return data && data->hasText() && PaneHeaderDrop::draggedPane(data->text().toStdString(), pane_);
}

void PaneHeaderView::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PaneHeaderView::dragMoveEvent(QDragMoveEvent* event) {
    if (acceptsDrop(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void PaneHeaderView::dropEvent(QDropEvent* event) {
    if (!window_ || !model_ || !acceptsDrop(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Copies: the move may take this header away before the model returns.
    const PaneID target = pane_;
    const std::string text = event->mimeData()->text().toStdString();
    PaneHeaderDrop::drop(text, target, *window_, *model_);
}

} // namespace ravlen
