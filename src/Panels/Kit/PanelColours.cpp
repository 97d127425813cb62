/*
 * Compares the palette the application state gives now with the last one applied, and recolours
 * the panel and header only on a difference.
 */
#include "Panels/Kit/PanelColours.h"

#include "Panels/Kit/PanelHeader.h"
#include "Panels/Kit/PanelPalette.h"

#include <QWidget>

namespace ravlen {

bool PanelColours::apply(QWidget& panel, PanelHeader& header, const AppState& state) {
    const WindowColours palette = panelPalette(state);
    // Without applied_, a first palette equal to the default-built one would never be applied.
    if (applied_ && palette == palette_)
        return false;
    palette_ = palette;
    applied_ = true;
    QPalette colours = panel.palette();
    colours.setColor(QPalette::Window, palette.chromeBackground());
    colours.setColor(QPalette::WindowText, palette.primary());
    panel.setPalette(colours);
    header.setThemePalette(palette);
    return true;
}

} // namespace ravlen
