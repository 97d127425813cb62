// The settings record and what follows its changes; the theme, accents, motion and the desktop's
// appearance options.

#include "AppCore/AppModel.h"

#include "DesignSystem/AccentEngine.h"

namespace ravlen {

void AppModel::setSettings(AppSettings settings) {
    if (settings == settings_)
        return;
    AppSettings previous = std::exchange(settings_, std::move(settings));
    emit settingsChanged();
    settingsDidChange(previous);
}

void AppModel::settingsDidChange(const AppSettings& previous) {
    applyAppearanceToAll();
    save(stores_.settings, settings_);
    if (quickTerminal_ && (previous.quickTerminalEnabled != settings_.quickTerminalEnabled ||
                           previous.quickTerminalShortcut != settings_.quickTerminalShortcut))
        quickTerminal_->updateHotKey();
    if (shell_ && previous.keyBindings != settings_.keyBindings)
        shell_->rebuildMenu();
    if (!previous.privateMode && settings_.privateMode)
        stores_.lastSession.remove();
}

TerminalTheme AppModel::theme() const {
    return settings_.resolvedTheme(systemIsDark_, increaseContrast_);
}

RGBColor AppModel::accent(const std::optional<PaneID>& pane) const {
    const TerminalTheme current = theme();
    if (settings_.dynamicAccent && pane) {
        const std::optional<std::string> host = remoteHost(*pane);
        if (host && !host->empty()) {
            return AccentEngine::accent(*host, current);
        }
    }
    return settings_.accentOverride.value_or(current.accent);
}

Motion AppModel::motion() const {
    return Motion{reduceMotion_ || settings_.motion == MotionPreference::reduced};
}

void AppModel::refreshSystemAppearance() {
    // Without a probe nothing answers: light, normal contrast, motion on.
    const SystemAppearance appearance =
        environment_.appearance ? environment_.appearance->current() : SystemAppearance{};
    assign(systemIsDark_, appearance.dark, &AppModel::systemIsDarkChanged);
    assign(increaseContrast_, appearance.highContrast, &AppModel::increaseContrastChanged);
    assign(reduceMotion_, appearance.reduceMotion, &AppModel::reduceMotionChanged);
    applyAppearanceToAll();
}

void AppModel::applyAppearanceToAll() {
    const TerminalTheme current = theme();
    for (const auto& [pane, session] : sessions_)
        session->apply(settings_, current);
    for (WindowState* window : windows_) {
        if (WindowController* controller = window->controller())
            controller->applyAppearance();
    }
    if (quickTerminal_)
        quickTerminal_->applyAppearance();
}

} // namespace ravlen
