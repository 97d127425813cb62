#include "Views/Kit/WindowChrome.h"

#include "AppCore/AppModel.h"

namespace ravlen {

Palette windowPalette(const AppModel& model, const WindowState& window) {
    return panePalette(model, window.focusedPane());
}

Palette panePalette(const AppModel& model, const std::optional<PaneID>& pane) {
    return Palette{model.theme(), model.accent(pane)};
}

ChromeContext windowChrome(const AppModel& model) {
    const TerminalTheme theme = model.theme();
    return ChromeContext{model.motion(), model.settings().useLiquidGlass && !theme.isHighContrast};
}

} // namespace ravlen
