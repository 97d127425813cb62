/*
 * Paints the window's backdrop in layers from the settings, the theme and the glow's current
 * centre. The setters store a value and ask for a repaint when it differs, while a phase goes to
 * the glow, whose centreChanged signal brings the repaint for each step of its movement.
 */
#include "Views/Chrome/ChromeBackground.h"

#include "Views/Kit/AmbientGradient.h"

#include <QPainter>

namespace ravlen {

ChromeBackground::ChromeBackground(QWidget* parent) : ChromeWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    glow_ = new AmbientGradient(this);
    connect(glow_, &AmbientGradient::centreChanged, this, [this] {
        // A glide goes on while the glow is switched off, but its steps then change no pixel and
        // need no repaint.
        if (glowShown())
            update();
    });
}

void ChromeBackground::setSettings(const AppSettings& settings) {
    if (settings == settings_) {
        return;
    }
    settings_ = settings;
    update();
}

void ChromeBackground::setPhase(int phase) {
    glow_->setPhase(phase, chrome().motion.reduced);
}

void ChromeBackground::setWindowTranslucent(bool translucent) {
    if (translucent == windowTranslucent_) {
        return;
    }
    windowTranslucent_ = translucent;
    update();
}

void ChromeBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const BackdropLayers backdrop = layers();
    const TerminalTheme& theme = themePalette().theme;
    // Source mode replaces the pixels, alpha included. Blending a transparent colour over them
    // would leave the previous frame in place.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(),
                     windowTranslucent_ ? QColor(Qt::transparent) : toQColor(theme.chromeBackground()));
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (backdrop.material) {
        painter.fillRect(rect(), toQColor(theme.chromeBackground()));
    }
    // The tint goes over the material and under the glow; reordering these fills would change the
    // blended colour.
    painter.fillRect(rect(), toQColor(theme.tintedChrome(themePalette().accentColor, Backdrop::tintAmount),
                                      backdrop.tintOpacity));
    if (backdrop.glow) {
        glow_->paint(painter, rect(), themePalette());
    }
}

} // namespace ravlen
