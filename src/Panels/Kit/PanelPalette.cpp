#include "Panels/Kit/PanelPalette.h"

#include "AppCore/AppModel.h"

namespace ravlen {

Palette panelPalette(const AppModel& model) {
    const TerminalTheme theme = model.theme();
    return Palette{theme, model.settings().accentOverride.value_or(theme.accent)};
}

QColor statusColour(const Palette& palette, StatusTone tone) {
    switch (tone) {
    case StatusTone::added:
        return toQColor(palette.successTone());
    case StatusTone::changed:
        return toQColor(palette.warningTone());
    case StatusTone::removed:
        return toQColor(palette.errorTone());
    }
    return palette.primary();
}

} // namespace ravlen
