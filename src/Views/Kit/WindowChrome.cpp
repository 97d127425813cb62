#include "Views/Kit/WindowChrome.h"

#include "AppCore/AppModel.h"

namespace ravlen {

WindowColours windowColours(const AppModel& model, const WindowState& window) {
    return panePalette(model, window.focusedPane());
}

WindowColours panePalette(const AppModel& model, const std::optional<PaneID>& pane) {
    return WindowColours{model.state().theme(), model.accent(pane)};
}

ChromeContext windowChrome(const AppState& state) {
    const TerminalTheme theme = state.theme();
    return ChromeContext{state.motion(), state.settings().useLiquidGlass && !theme.isHighContrast};
}

} // namespace ravlen
