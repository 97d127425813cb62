/*
 * Turns a chord's textual key and its modifiers into the single key code Qt registers shortcuts
 * with. The key is tried as a named key, then as a function key, then as one printable character,
 * and the modifier bits are joined on last. A key that fits none of these gives an empty sequence.
 * The alternate for "+" starts from the same conversion, so it carries the same modifiers as the
 * chord it stands for.
 */
#include "AppCore/ActionShortcuts.h"

#include "Support/Utf8.h"

#include <array>
#include <charconv>

namespace ravlen {

namespace {

struct NamedKey {
    std::string_view key;
    Qt::Key qtKey;
};

// "delete" is the key left of backspace's place on the keyboards the chords were written for: the
// backspace key.
constexpr std::array<NamedKey, 13> namedKeys{{
    {"left", Qt::Key_Left},
    {"right", Qt::Key_Right},
    {"up", Qt::Key_Up},
    {"down", Qt::Key_Down},
    {"return", Qt::Key_Return},
    {"tab", Qt::Key_Tab},
    {"space", Qt::Key_Space},
    {"escape", Qt::Key_Escape},
    {"delete", Qt::Key_Backspace},
    {"home", Qt::Key_Home},
    {"end", Qt::Key_End},
    {"pageup", Qt::Key_PageUp},
    {"pagedown", Qt::Key_PageDown},
}};

const NamedKey* findNamedKey(std::string_view key) {
    for (const NamedKey& named : namedKeys) {
        if (named.key == key)
            return &named;
    }
    return nullptr;
}

// N for a key "f" followed by the decimal digits of 1 to 20; nothing otherwise.
std::optional<int> functionKeyNumber(std::string_view key) {
    // A lone "f" is turned away here so that it reaches the printable case and stays the letter;
    // "f5" goes on as a function key.
    if (key.size() < 2 || key.size() > 3 || key.front() != 'f')
        return std::nullopt;
    int number = 0;
    const auto digits = key.substr(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The end check refuses trailing text: "f1x" parses as 1 but stops before the x. "f21" parses
    // whole and fails the range instead.
    if (error != std::errc() || end != digits.data() + digits.size() || number < 1 || number > 20)
        return std::nullopt;
    return number;
}

} // namespace

QKeySequence toQKeySequence(const KeyChord& chord) {
    int key = 0;
    if (const NamedKey* named = findNamedKey(chord.key)) {
        key = named->qtKey;
    } else if (auto number = functionKeyNumber(chord.key)) {
        // Qt numbers its function keys consecutively, so "f12" becomes Key_F1 + 11, which is
        // Key_F12.
        key = Qt::Key_F1 + (*number - 1);
    } else {
        const auto scalars = utf8::decode(chord.key);
        if (scalars.size() != 1)
            return {};
        // Qt names a printable key by its upper-case character.
        key = QChar::toUpper(static_cast<char32_t>(scalars.front()));
    }
    int modifiers = 0;
    if (chord.modifiers.contains(KeyModifiers::control))
        modifiers |= Qt::ControlModifier;
    if (chord.modifiers.contains(KeyModifiers::option))
        modifiers |= Qt::AltModifier;
    if (chord.modifiers.contains(KeyModifiers::shift))
        modifiers |= Qt::ShiftModifier;
    if (chord.modifiers.contains(KeyModifiers::command))
        modifiers |= Qt::MetaModifier;
    return QKeySequence(key | modifiers);
}

QList<QKeySequence> alternateQKeySequences(const KeyChord& chord) {
    if (chord.key != "+" || chord.modifiers.contains(KeyModifiers::shift))
        return {};
    // The key is "+" by now, a single character, so the sequence is not empty and its first
    // element can be read.
    const QKeySequence sequence = toQKeySequence(chord);
    return {QKeySequence(QKeyCombination(sequence[0].keyboardModifiers(), Qt::Key_Equal))};
}

} // namespace ravlen
