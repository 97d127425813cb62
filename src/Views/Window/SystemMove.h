#pragma once
// Moving and resizing a frameless window from our own widgets. The window manager does it when it can
// (the user gets its snapping and constraints); with none, the window follows the pointer itself.

#include <QObject>
#include <QPoint>
#include <QRect>

class QMouseEvent;
class QWidget;

namespace ravlen {

class ManualWindowDrag : public QObject {
    Q_OBJECT

public:
    // Follows the pointer from `press` (global) until the left button is released. `edges` empty moves
    // the window; otherwise those edges follow, never below the window's minimum size.
    ManualWindowDrag(QWidget& window, QPoint press, Qt::Edges edges);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget& window_;
    QPoint press_;
    QRect start_;
    Qt::Edges edges_;
};

namespace SystemMove {

// Hands the move to the window manager; without one, moves the window by hand from `globalPress`.
void move(QWidget& window, QPoint globalPress);
void resize(QWidget& window, Qt::Edges edges, QPoint globalPress);
// The geometry a manual resize gives: the dragged edges follow the pointer, kept at the minimum size.
QRect resized(const QRect& start, Qt::Edges edges, QPoint delta, QSize minimum);

} // namespace SystemMove

} // namespace ravlen
