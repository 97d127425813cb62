/*
 * Eight child widgets, one for each edge and corner, lie over the window's rim and turn a left
 * press into a resize of the edges they stand for. ResizeBand creates them once and its owner
 * calls update() after each change of size or state; the drag itself is left to SystemMove.
 */
#include "Views/Window/ResizeBand.h"

#include "Views/Window/SystemMove.h"

#include <QMouseEvent>

namespace ravlen {

namespace {

Qt::CursorShape cursorFor(Qt::Edges edges) {
    const bool horizontal = edges & (Qt::LeftEdge | Qt::RightEdge);
    const bool vertical = edges & (Qt::TopEdge | Qt::BottomEdge);
    if (horizontal && vertical) {
        // Top left and bottom right share the diagonal that falls to the right. The other two
        // corners take the rising one.
        const bool falling =
            edges == (Qt::TopEdge | Qt::LeftEdge) || edges == (Qt::BottomEdge | Qt::RightEdge);
        return falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor;
    }
    return horizontal ? Qt::SizeHorCursor : Qt::SizeVerCursor;
}

} // namespace

ResizeGrip::ResizeGrip(Qt::Edges edges, QWidget* window) : QWidget(window), edges_(edges) {
    setCursor(cursorFor(edges));
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
}

void ResizeGrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The global press point goes along because a resize done by hand measures the pointer's
    // travel from it.
    SystemMove::resize(*window(), edges_, event->globalPosition().toPoint());
}

ResizeBand::ResizeBand(QWidget& window) : window_(window) {
    const std::array<Qt::Edges, 8> edges{Qt::LeftEdge,
                                         Qt::RightEdge,
                                         Qt::TopEdge,
                                         Qt::BottomEdge,
                                         Qt::TopEdge | Qt::LeftEdge,
                                         Qt::TopEdge | Qt::RightEdge,
                                         Qt::BottomEdge | Qt::LeftEdge,
                                         Qt::BottomEdge | Qt::RightEdge};
    for (std::size_t index = 0; index < edges.size(); ++index) {
        // The window is the grips' parent and deletes them; the array only refers to them.
        grips_[index] = new ResizeGrip(edges[index], &window);
    }
}

void ResizeBand::update() {
    const int band = thickness;
    const int width = window_.width();
    const int height = window_.height();
    const bool resizable = !(window_.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen));
    for (ResizeGrip* grip : grips_) {
        const Qt::Edges edges = grip->edges();
        // Corners take the full band square and the sides fill what lies between, so no two grips
        // overlap. At 800 by 600 the left side is 5 by 590 at (0, 5), and the bottom right corner
        // 5 by 5 at (795, 595).
        const int x = edges & Qt::LeftEdge ? 0 : (edges & Qt::RightEdge ? width - band : band);
        const int y = edges & Qt::TopEdge ? 0 : (edges & Qt::BottomEdge ? height - band : band);
        const int w = edges & (Qt::LeftEdge | Qt::RightEdge) ? band : width - 2 * band;
        const int h = edges & (Qt::TopEdge | Qt::BottomEdge) ? band : height - 2 * band;
        grip->setGeometry(x, y, w, h);
        grip->setVisible(resizable);
        // Content added or raised since the last update would otherwise take the presses.
        grip->raise();
    }
}

} // namespace ravlen
