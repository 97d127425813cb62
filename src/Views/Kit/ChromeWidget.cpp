/*
 * Stores the palette and chrome context and runs chromeChanged after a real change, with the new
 * value already in place for overrides to read.
 */
#include "Views/Kit/ChromeWidget.h"

namespace ravlen {

ChromeWidget::ChromeWidget(QWidget* parent) : QWidget(parent) {}

void ChromeWidget::setThemePalette(const WindowColours& palette) {
    if (palette == palette_) {
        return;
    }
    palette_ = palette;
    chromeChanged();
}

void ChromeWidget::setChrome(const ChromeContext& chrome) {
    if (chrome == chrome_) {
        return;
    }
    chrome_ = chrome;
    chromeChanged();
}

void ChromeWidget::chromeChanged() {
    update();
}

} // namespace ravlen
