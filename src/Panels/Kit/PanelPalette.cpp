/*
 * Derives the panels' colours from the application state and picks the colour for a status tone
 * from them.
 */
#include "Panels/Kit/PanelPalette.h"

#include "AppCore/AppState.h"

namespace ravlen {

WindowColours panelPalette(const AppState& state) {
    const TerminalTheme theme = state.theme();
    return WindowColours{theme, state.settings().accentOverride.value_or(theme.accent)};
}

QColor statusColour(const WindowColours& palette, StatusTone tone) {
    switch (tone) {
    case StatusTone::added:
        return toQColor(palette.successTone());
    case StatusTone::changed:
        return toQColor(palette.warningTone());
    case StatusTone::removed:
        return toQColor(palette.errorTone());
    }
    // Reached only by a value outside the enumeration, since each named tone returns above.
    return palette.primary();
}

} // namespace ravlen
