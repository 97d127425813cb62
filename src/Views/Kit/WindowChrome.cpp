#include "Views/Kit/WindowChrome.h"

#include "AppCore/AppModel.h"

namespace ravlen {

Palette windowPalette(const AppModel& model, const WindowState& window) {
    return panePalette(model, window.focusedPane());
}

Palette panePalette(const AppModel& model, const std::optional<PaneID>& pane) {
    return Palette{model.state().theme(), model.accent(pane)};
}

ChromeContext windowChrome(const AppState& state) {
    const TerminalTheme theme = state.theme();
    return ChromeContext{state.motion(), state.settings().useLiquidGlass && !theme.isHighContrast};
}

} // namespace ravlen
