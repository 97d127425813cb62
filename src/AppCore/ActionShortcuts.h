#pragma once
// A key chord in the two forms menus need: the menu key-equivalent text that the stored catalogue
// uses, and the QKeySequence a window-level shortcut is registered with (cmd is Super, opt is Alt).

#include "SettingsModel/KeyChord.h"

#include <QKeySequence>

#include <string>

namespace ravlen {

// The key text mapped for menus: arrows, return, tab, space, escape, delete, home, end, page keys and
// f1 to f20 become their key-equivalent characters (UTF-8); any other key text is used unchanged.
std::string menuKeyEquivalent(const KeyChord& chord);

// The Qt shortcut of a chord; an empty sequence when the key is not one Qt can name.
QKeySequence toQKeySequence(const KeyChord& chord);

} // namespace ravlen
