#pragma once
// The hit area of one divider between panes: hovering shows the resize cursor for its axis and a grip in
// the focused pane's accent; dragging moves the divider by changing the selected tab's layout in the
// window state (saved once, when the drag ends); a double click evens out every split of the tab.

// Qt's headers first: moc cannot parse the standard library's concepts header before them.
#include <QPointF>
#include <QWidget>

#include "WorkspaceKit/DividerHandle.h"

class QVariantAnimation;

namespace ravlen {

class ActionDoor;
class AppState;
class AppWindows;
class PanePresentation;
class WindowState;

class DividerHandleView final : public QWidget {
    Q_OBJECT

public:
    // Reads the motion from `app` and the grip's accent from `shown`; the end of a drag is saved through
    // `windows`; the double click carries out Equalize Panes in `state`'s window through `door`.
    DividerHandleView(DividerHandle handle, WindowState& state, const AppState& app, AppWindows& windows,
                      const PanePresentation& shown, ActionDoor& door, QWidget* parent = nullptr);
    ~DividerHandleView() override;

    const DividerHandle& handle() const { return handle_; }
    // A new rectangle or split length for the same divider, as the layout changed.
    void setHandle(const DividerHandle& handle);

    bool hovering() const { return hovering_; }
    bool dragging() const { return dragging_; }
    double gripOpacity() const { return gripOpacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void popCursor();
    void activeMayHaveChanged();
    void dragBy(double translation);
    QPointF windowPosition(const QMouseEvent& event) const;

    DividerHandle handle_;
    WindowState& state_;
    const AppState& app_;
    AppWindows& windows_;
    const PanePresentation& shown_;
    ActionDoor& door_;
    bool hovering_ = false;
    bool dragging_ = false;
    bool cursorPushed_ = false;
    bool pressed_ = false;
    QPointF pressAt_; // in the window's coordinates, which do not move with the handle
    double lastTranslation_ = 0;
    double gripOpacity_ = 0;
    QVariantAnimation* gripAnimation_ = nullptr;
};

} // namespace ravlen
