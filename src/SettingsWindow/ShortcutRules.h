#pragma once
// What the Shortcuts page decides without widgets: whether a typed text may become an action's chord.

#include "AppCore/AppAction.h"
#include "SettingsModel/AppSettings.h"
#include "SettingsModel/KeyChord.h"

#include <string>
#include <string_view>
#include <variant>

namespace ravlen::ShortcutRules {

// The text with spaces and tabs removed from both ends.
std::string_view trimmed(std::string_view text);

// The chord `draft` gives `action`, or the message that says why it cannot: the text is no chord, or
// another action's chord in force (its binding, else its built-in chord) is the same; the first such
// action in catalogue order is named. The action's own chord is never a conflict.
std::variant<KeyChord, std::string> check(AppAction action, std::string_view draft,
                                          const AppSettings& settings);

} // namespace ravlen::ShortcutRules
