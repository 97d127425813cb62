#pragma once
// The empty background of the title row: dragging it moves the window, a double click maximises it or
// restores it, so the row behaves like a title bar. A press alone does nothing, so double clicks reach
// us before any move starts.

#include <QPoint>
#include <QWidget>

#include <optional>

namespace ravlen {

class WindowDragArea : public QWidget {
    Q_OBJECT

public:
    explicit WindowDragArea(QWidget* parent = nullptr);

    // Maximised windows restore, others maximise.
    static void toggleMaximised(QWidget& window);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::optional<QPoint> pressedAt_; // global
};

} // namespace ravlen
