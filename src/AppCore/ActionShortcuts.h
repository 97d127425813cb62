#pragma once
// A key chord as the QKeySequence a window-level shortcut is registered with (cmd is Super, opt is
// Alt).

#include "SettingsModel/KeyChord.h"

#include <QKeySequence>

namespace ravlen {

// The Qt shortcut of a chord; an empty sequence when the key is not one Qt can name.
QKeySequence toQKeySequence(const KeyChord& chord);

} // namespace ravlen
