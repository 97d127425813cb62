#include "Views/Chrome/ChromeBackground.h"

#include "Views/Kit/AmbientGradient.h"

#include <QPainter>

namespace ravlen {

ChromeBackground::ChromeBackground(QWidget* parent) : ChromeWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    glow_ = new AmbientGradient(this);
    syncGlow();
}

void ChromeBackground::setSettings(const AppSettings& settings) {
    if (settings == settings_) {
        return;
    }
    settings_ = settings;
    syncGlow();
    update();
}

void ChromeBackground::setPhase(int phase) {
    glow_->setPhase(phase);
}

void ChromeBackground::setWindowTranslucent(bool translucent) {
    if (translucent == windowTranslucent_) {
        return;
    }
    windowTranslucent_ = translucent;
    update();
}

void ChromeBackground::chromeChanged() {
    glow_->setThemePalette(themePalette());
    glow_->setChrome(chrome());
    syncGlow();
    update();
}

void ChromeBackground::syncGlow() {
    glow_->setVisible(layers().glow);
}

void ChromeBackground::resizeEvent(QResizeEvent*) {
    glow_->setGeometry(rect());
}

void ChromeBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const BackdropLayers backdrop = layers();
    const TerminalTheme& theme = themePalette().theme;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(),
                     windowTranslucent_ ? QColor(Qt::transparent) : toQColor(theme.chromeBackground()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (backdrop.material) {
        painter.fillRect(rect(), toQColor(theme.chromeBackground()));
    }
    painter.fillRect(rect(), toQColor(theme.tintedChrome(themePalette().accentColor, Backdrop::tintAmount),
                                      backdrop.tintOpacity));
}

} // namespace ravlen
