/*
 * Decides whether typed text can become an action's chord: `check` trims and parses it, then
 * compares the chord with the ones in force for the other actions. The caller gets either a chord
 * to store or a sentence to show.
 */
#include "SettingsWindow/ShortcutRules.h"

namespace ravlen::ShortcutRules {

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view blanks = " \t";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    // For " a\t" both positions are 1, which gives a length of 1. The result points into the
    // caller's text and must not outlive it.
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::variant<KeyChord, std::string> check(AppAction action, std::string_view draft,
                                          const AppSettings& settings) {
    const std::string_view text = trimmed(draft);
    const std::optional<KeyChord> chord = KeyChord::parse(text);
    if (!chord)
        return "\u201C" + std::string(text) + "\u201D is not a valid shortcut.";
    for (const AppAction other : allCases<AppAction>()) {
        if (other == action)
            continue;
        // An action without a chord never matches, since `chord` is known to hold a value here.
        if (AppActions::chord(other, settings) == chord)
            return chord->symbolic() + " is already used by \u201C" + AppActions::title(other) + "\u201D.";
    }
    return *chord;
}

} // namespace ravlen::ShortcutRules
