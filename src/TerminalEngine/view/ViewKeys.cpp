/*
 * Looks a key press up in a fixed table of chords and returns the view's action for it, or
 * nothing, in which case the view goes on to encode the key.
 */
#include "TerminalEngine/view/ViewKeys.h"

#include <array>

namespace ravlen::keys {
namespace {

struct OwnKey {
    int key;
    Qt::KeyboardModifiers modifiers;
    ViewKey action;
    // Such an entry is passed over on the alternate screen.
    bool mainScreenOnly;
};

constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;

constexpr std::array<OwnKey, 7> ownKeys{{
    {Qt::Key_C, ctrlShift, ViewKey::copy, false},
    {Qt::Key_V, ctrlShift, ViewKey::paste, false},
    {Qt::Key_Insert, Qt::ShiftModifier, ViewKey::pastePrimary, false},
    {Qt::Key_PageUp, Qt::ShiftModifier, ViewKey::pageBack, true},
    {Qt::Key_PageDown, Qt::ShiftModifier, ViewKey::pageForward, true},
    {Qt::Key_Home, Qt::ShiftModifier, ViewKey::scrollbackTop, true},
    {Qt::Key_End, Qt::ShiftModifier, ViewKey::scrollbackBottom, true},
}};

} // namespace

std::optional<ViewKey> viewKey(int key, Qt::KeyboardModifiers modifiers, bool alternateScreen) {
    // The keypad's Page Up and the others (Num Lock off) are the same keys here.
    const Qt::KeyboardModifiers held =
        modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    // Modifiers must match exactly, so Ctrl+Shift+Page Up is not Shift+Page Up. The mask above has
    // already dropped the keypad flag, which would spoil the comparison.
    for (const OwnKey& own : ownKeys) {
        if (own.key == key && own.modifiers == held && !(own.mainScreenOnly && alternateScreen))
            return own.action;
    }
    return std::nullopt;
}

} // namespace ravlen::keys
