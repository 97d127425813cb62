#pragma once
// The invisible 5-point band along a frameless window's edges and corners that resizes it, as a
// window manager's border would.

#include <QWidget>

#include <array>

namespace ravlen {

class ResizeGrip : public QWidget {
    Q_OBJECT

public:
    ResizeGrip(Qt::Edges edges, QWidget* window);
    Qt::Edges edges() const { return edges_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    Qt::Edges edges_;
};

class ResizeBand {
public:
    static constexpr int thickness = 5;

    explicit ResizeBand(QWidget& window);

    // Places the grips along the window's current edges and above its content; hides them while the
    // window is maximised or full screen, where it cannot be resized.
    void update();
    const std::array<ResizeGrip*, 8>& grips() const { return grips_; }

private:
    QWidget& window_;
    std::array<ResizeGrip*, 8> grips_{};
};

} // namespace ravlen
