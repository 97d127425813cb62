/*
 * Reads the model's theme, accent and motion choice into values the views draw with;
 * windowColours() is panePalette() for the window's focused pane.
 */
#include "Views/Kit/WindowChrome.h"

#include "AppCore/AppState.h"
#include "AppCore/PanePresentation.h"
#include "AppCore/WindowState.h"

namespace ravlen {

WindowColours windowColours(const PanePresentation& shown, const WindowState& window) {
    return panePalette(shown, window.focusedPane());
}

WindowColours panePalette(const PanePresentation& shown, const std::optional<PaneID>& pane) {
    return WindowColours{shown.theme(), shown.accent(pane)};
}

ChromeContext windowChrome(const AppState& state) {
    const TerminalTheme theme = state.theme();
    // A high-contrast theme turns the glass off whatever the setting says.
    return ChromeContext{state.motion(), state.settings().useLiquidGlass && !theme.isHighContrast};
}

} // namespace ravlen
