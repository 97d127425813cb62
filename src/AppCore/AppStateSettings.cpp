// The settings record and what follows its changes; the theme, motion and the desktop's appearance
// options.

#include "AppCore/AppState.h"

namespace ravlen {

void AppState::setSettings(AppSettings settings) {
    if (settings == settings_)
        return;
    AppSettings previous = std::exchange(settings_, std::move(settings));
    emit settingsChanged();
    if (settingsReaction_)
        settingsReaction_(previous);
    save(stores_.settings, settings_);
    if (!previous.privateMode && settings_.privateMode)
        removeLastSession();
}

TerminalTheme AppState::theme() const {
    return settings_.resolvedTheme(systemIsDark_, increaseContrast_);
}

Motion AppState::motion() const {
    return Motion{reduceMotion_ || settings_.motion == MotionPreference::reduced};
}

void AppState::readSystemAppearance() {
    // Without a probe nothing answers: light, normal contrast, motion on.
    const SystemAppearance appearance =
        environment_.appearance ? environment_.appearance->current() : SystemAppearance{};
    assign(systemIsDark_, appearance.dark, &AppState::systemIsDarkChanged);
    assign(increaseContrast_, appearance.highContrast, &AppState::increaseContrastChanged);
    assign(reduceMotion_, appearance.reduceMotion, &AppState::reduceMotionChanged);
}

} // namespace ravlen
