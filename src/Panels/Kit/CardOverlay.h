#pragma once
// A sheet a panel shows over its own window, as the window's sheet host does: a dim layer over the whole
// window that takes every pointer event, with a card near the top holding the sheet, which keeps the
// keyboard (Escape cancels, Return takes the default button) and every chord typed while it shows, so no
// window action runs behind it. The overlay goes with its sheet.

#include "Views/Kit/WindowColours.h"

#include <QPointer>
#include <QWidget>

namespace ravlen {

class SheetView;

class CardOverlay final : public QWidget {
    Q_OBJECT

public:
    static constexpr int cardTop = 44;
    static constexpr int padding = 20;

    // Covers `window` (a top-level widget) and shows `sheet` at `cardWidth`, padding included.
    CardOverlay(QWidget& window, SheetView* sheet, int cardWidth, const WindowColours& palette);
    ~CardOverlay() override;

    SheetView* sheet() const { return sheet_; }
    QWidget* card() const { return card_; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void place();

    QWidget* card_;
    QPointer<SheetView> sheet_;
    int cardWidth_;
    WindowColours palette_;
    QPointer<QWidget> keyboardBefore_;
};

} // namespace ravlen
