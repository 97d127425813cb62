#pragma once
// Turns a key press into the bytes an xterm sends for it (TERM=xterm-256color).

#include <QString>
#include <Qt>

#include <optional>
#include <string>

namespace ravlen::keys {

struct KeyPress {
    int key = 0;                                      // Qt::Key
    Qt::KeyboardModifiers modifiers = Qt::NoModifier; // KeypadModifier marks keys of the numeric keypad
    QString text;                                     // what the keyboard layout produced, may be empty
    bool operator==(const KeyPress&) const = default;
};

struct KeyModes {
    bool applicationCursor = false; // DECCKM
    bool applicationKeypad = false; // DECKPAM
    bool altSendsEscape = false;    // Alt acts as Meta: ESC before the key's bytes
    bool operator==(const KeyModes&) const = default;
};

// The bytes for `press`, or nothing when the key sends nothing (a lone modifier, a key without text).
std::optional<std::string> encode(const KeyPress& press, const KeyModes& modes);

} // namespace ravlen::keys
