#pragma once
// The frameless top-level window of workspace windows and of the quick terminal. Its content fills it;
// our window buttons sit at the right end of the title row above the content, and a 5-point band
// along the edges resizes it. Keys reach terminals through UserInputApplication, which marks every key
// press and input-method event as user input.

#include "Views/Window/ResizeBand.h"

#include <QWidget>

#include <functional>

namespace ravlen {

class Scheduler;
class WindowButtons;

class RavWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int minimumWidth = 480;
    static constexpr int minimumHeight = 300;
    // Between the window buttons and the right edge.
    static constexpr int buttonsRightMargin = 6;

    explicit RavWindow(Scheduler* scheduler = nullptr);

    // Called after the keyboard focus moved to a widget of this window, with the widget that had it
    // before (of any window, or none) and the one that has it now.
    std::function<void(QWidget* previous, QWidget* now)> onFirstResponderChange;
    // Kept for the quick terminal; Qt never constrains a frame to a display itself.
    bool allowsOffscreenFrames = false;
    // Asked on every close request (our close button, the window manager, Alt+F4); true lets it close.
    std::function<bool()> shouldClose;

    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    WindowButtons* buttons() const { return buttons_; }
    ResizeBand& resizeBand() { return resizeBand_; }
    // The height of the title row, in which the window buttons are centred.
    void setTitleRowHeight(int height);

signals:
    void moved();
    void resized();
    void activated();
    void windowStateChangedFrom(Qt::WindowStates previous);
    void screenChanged();

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layoutChrome();

    QWidget* content_ = nullptr;
    WindowButtons* buttons_ = nullptr;
    ResizeBand resizeBand_;
    int titleRowHeight_ = 38;
    bool screenWatched_ = false;
};

} // namespace ravlen
