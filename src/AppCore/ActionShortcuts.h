#pragma once
// A key chord as the QKeySequence a window-level shortcut is registered with (cmd is Super, opt is
// Alt).

#include "SettingsModel/KeyChord.h"

#include <QKeySequence>
#include <QList>

namespace ravlen {

// The Qt shortcut of a chord; an empty sequence when the key is not one Qt can name.
QKeySequence toQKeySequence(const KeyChord& chord);

// Other keys that stand for the chord where its own key is typed with Shift: a chord on "+" without
// Shift also answers to the unshifted "=" key that carries "+" on US keyboards, as the text-size keys of
// Linux terminals do (Ctrl+= for Ctrl++). Empty for every other chord. The keypad's plus and minus need
// none: Qt matches a keypad key to the chord of the same key when nothing is bound to the keypad one.
QList<QKeySequence> alternateQKeySequences(const KeyChord& chord);

} // namespace ravlen
