#pragma once
// Our minimise, maximise and close buttons at the right edge of a frameless window, with a slot for
// the menu button before them. The block fades as a whole with the title bar.

#include "Views/Kit/ChromeWidget.h"

class QGraphicsOpacityEffect;
class QHBoxLayout;
class QVariantAnimation;

namespace ravlen {

class IconButton;
class Scheduler;

class WindowButtons : public ChromeWidget {
    Q_OBJECT

public:
    static constexpr double fadeSeconds = 0.2;

    WindowButtons(QWidget& window, Scheduler* scheduler = nullptr);

    // Puts a widget (the menu button) before the three buttons; none removes it.
    void setMenuButton(QWidget* button);
    IconButton* minimiseButton() const { return minimise_; }
    IconButton* maximiseButton() const { return maximise_; }
    IconButton* closeButton() const { return close_; }

    // Fades to visible or hidden in 0.2 s (at once with reduced motion); a hidden block is hidden once
    // its fade ends, unless a show came in the meantime.
    void fade(bool visible);
    bool fadedIn() const { return visible_; }
    double opacity() const;
    // Shows the restore symbol while the window is maximised.
    void windowStateChanged();

signals:
    void minimiseRequested();
    void maximiseRequested();
    void closeRequested();

protected:
    void chromeChanged() override;

private:
    QWidget& window_;
    QHBoxLayout* row_ = nullptr;
    QWidget* menuButton_ = nullptr;
    IconButton* minimise_ = nullptr;
    IconButton* maximise_ = nullptr;
    IconButton* close_ = nullptr;
    QGraphicsOpacityEffect* effect_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
    bool visible_ = true;
};

} // namespace ravlen
