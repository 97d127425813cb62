#pragma once
// The layer over the whole window while the command palette is open: the window dimmed (black at 28 %
// on dark themes, 14 % on light ones), fading in and out; a click on it closes the palette and gives
// the keyboard back to the focused pane. The palette itself sits 72 points from the top.

#include "Views/Kit/ChromeWidget.h"

class QVariantAnimation;

namespace ravlen {

class PaletteOverlay : public ChromeWidget {
    Q_OBJECT

public:
    static constexpr int paletteTop = 72;

    explicit PaletteOverlay(QWidget* parent = nullptr);

    static double dimOpacity(const TerminalTheme& theme) { return theme.isDark ? 0.28 : 0.14; }

    void setPaletteView(QWidget* view);
    QWidget* paletteView() const { return paletteView_; }
    // Fades in or out with the palette's spring (an ease-out under reduced motion).
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    // 0 to 1: how far the dimming has faded in.
    double fadeProgress() const { return progress_; }

signals:
    void dimClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* paletteView_ = nullptr;
    QVariantAnimation* animation_ = nullptr;
    bool shown_ = false;
    double progress_ = 0;
};

} // namespace ravlen
