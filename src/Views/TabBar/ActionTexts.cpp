/*
 * Builds the display text for an action by looking up its chord or title and converting the result
 * to a QString.
 */
#include "Views/TabBar/ActionTexts.h"

namespace ravlen::ActionTexts {

QString shortcut(AppAction action, const AppSettings& settings) {
    const auto chord = AppActions::chord(action, settings);
    return chord ? QString::fromStdString(chord->symbolic()) : QString();
}

QString title(AppAction action) {
    return QString::fromStdString(AppActions::title(action)).remove(QChar(0x2026));
}

} // namespace ravlen::ActionTexts
