// What follows a changed settings record outside the state; accents and re-applying the appearance.

#include "AppCore/AppModel.h"

#include "DesignSystem/AccentEngine.h"

namespace ravlen {

// By the time this runs the state already holds the new record, so previous is the one source of
// the old values. The appearance is re-applied whatever changed, while the hot key and the menu
// are rebuilt just when their own fields differ.
void AppModel::settingsDidChange(const AppSettings& previous) {
    applyAppearanceToAll();
    const AppSettings& settings = state_->settings();
    if (quickTerminal_ && (previous.quickTerminalEnabled != settings.quickTerminalEnabled ||
                           previous.quickTerminalShortcut != settings.quickTerminalShortcut))
        quickTerminal_->updateHotKey();
    if (shell_ && previous.keyBindings != settings.keyBindings)
        shell_->rebuildMenu();
}

// A remote host's accent outranks the user's override, but needs dynamicAccent, a pane and a
// non-empty host name. Failing any of these, the override is used, and without one the theme's own
// accent.
RGBColor AppModel::accent(const std::optional<PaneID>& pane) const {
    const TerminalTheme current = state_->theme();
    if (state_->settings().dynamicAccent && pane) {
        const std::optional<std::string> host = remoteHost(*pane);
        if (host && !host->empty()) {
            return AccentEngine::accent(*host, current);
        }
    }
    return state_->settings().accentOverride.value_or(current.accent);
}

void AppModel::refreshSystemAppearance() {
    state_->readSystemAppearance();
    applyAppearanceToAll();
}

// The theme is fetched once, so all sessions in the walk get the same one. The quick terminal's
// window is handled apart from the list of windows.
void AppModel::applyAppearanceToAll() {
    const TerminalTheme current = state_->theme();
    for (const auto& [pane, session] : panes_->sessions())
        session->apply(state_->settings(), current);
    for (WindowState* window : windows_->list()) {
        if (WindowController* controller = window->controller())
            controller->applyAppearance();
    }
    if (quickTerminal_)
        quickTerminal_->applyAppearance();
}

} // namespace ravlen
