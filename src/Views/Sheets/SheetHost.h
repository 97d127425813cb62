#pragma once
// The one sheet of a window: a dim layer over the whole window with the sheet's card near the top. It
// follows the window state's `sheet`: a new identifier builds the matching sheet afresh, the same
// identifier written again keeps the sheet and what was typed in it, none takes it away. While a sheet
// shows, the window behind it takes no click, wheel or drop, its card keeps the keyboard, and its
// window chords are off (the application's own still work).

#include "Views/Kit/ChromeWidget.h"
#include "Views/Sheets/SheetView.h"

#include <QPointer>

#include <optional>
#include <string>

namespace ravlen {

class AppModel;
class WindowState;

class SheetHost final : public ChromeWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 460; // the padding included
    static constexpr int padding = 20;
    static constexpr int cardTop = 44;

    SheetHost(WindowState& state, AppModel& model, QWidget* parent = nullptr);

    // The sheet shown now, or null.
    SheetView* sheet() const { return view_; }
    QWidget* card() const { return card_; }
    const std::optional<std::string>& shownID() const { return shownID_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void chromeChanged() override;

private:
    void sheetChanged();
    void present(SheetView* view, std::string id);
    void takeAway();
    void placeCard();
    void applyPalette();

    WindowState& state_;
    AppModel& model_;
    QWidget* card_ = nullptr;
    QPointer<SheetView> view_;
    std::optional<std::string> shownID_;
    // Where the keyboard was before the sheet took it, for a sheet that goes without refocusing.
    QPointer<QWidget> keyboardBefore_;
    // Whether the window was marked as moved about by the keyboard before the sheet marked it.
    bool keyboardMarkBefore_ = false;
};

} // namespace ravlen
