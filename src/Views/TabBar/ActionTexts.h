#pragma once
// How the strip's buttons and the toolbar menu name an action.

#include "AppCore/AppAction.h"

#include <QString>

namespace ravlen::ActionTexts {

// The action's shortcut in symbols, empty when it has none.
QString shortcut(AppAction action, const AppSettings& settings);
// The action's title without the ellipsis its menu item carries.
QString title(AppAction action);

} // namespace ravlen::ActionTexts
