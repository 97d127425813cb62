#pragma once
// Drags delivered to a widget the way the platform delivers them: the drag enters at a point and is
// dropped there.

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QString>
#include <QWidget>

namespace ravlen::test {

struct DropOutcome {
    bool entered = false;                            // the widget took the drag as it entered
    bool dropped = false;                            // the widget took the drop
    Qt::DropAction enteredAction = Qt::IgnoreAction; // what the drag shows once it entered
};

// A drag carrying `data` enters `target` at `at` and is dropped there. The drop follows even a refused
// entry, so a test also sees whether the drop on its own is refused.
inline DropOutcome deliverDrop(QWidget& target, const QMimeData& data, QPointF at,
                               Qt::DropAction action = Qt::CopyAction) {
    QDragEnterEvent enter(at.toPoint(), action, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &enter);
    QDropEvent drop(at, action, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&target, &drop);
    return {enter.isAccepted(), drop.isAccepted(), enter.dropAction()};
}

// A drag carrying `data` entering `start` at `at` (in `start`'s coordinates) and dropped there, delivered
// as the window delivers it: to the innermost widget under the point that takes drops, or the nearest
// one around it, with the point in that widget's coordinates. Nothing is taken when none takes drops.
inline DropOutcome deliverDropAt(QWidget& start, const QMimeData& data, QPoint at,
                                 Qt::DropAction action = Qt::MoveAction) {
    QWidget* target = start.childAt(at);
    if (target == nullptr)
        target = &start;
    while (!target->acceptDrops() && !target->isWindow())
        target = target->parentWidget();
    if (!target->acceptDrops())
        return {};
    return deliverDrop(*target, data, target->mapFrom(&start, at), action);
}

// A drag of plain `text` delivered to the middle of `target`.
inline DropOutcome deliverTextDrop(QWidget& target, const QString& text, Qt::DropAction action) {
    QMimeData data;
    data.setText(text);
    return deliverDrop(target, data, QPoint(target.width() / 2, target.height() / 2), action);
}

} // namespace ravlen::test
