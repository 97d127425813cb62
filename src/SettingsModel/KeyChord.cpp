/*
 * Converts a key chord to its stored, typed and displayed texts, and to and from JSON. The three
 * texts share one modifier order and differ in the column they take from the modifier table and in
 * how the key is shown. JSON holds the stored text, which fromJson hands to parse, so changing a
 * stored name affects shortcuts already saved.
 */
#include "SettingsModel/KeyChord.h"

#include "Support/Utf8.h"

#include <algorithm>
#include <utf8proc.h>

namespace ravlen {

namespace {

struct NamedKey {
    std::string_view key;
    std::string_view word; // what the symbolic form shows
};

// Keys are lower case because the constructor lowercases a chord's key before it is compared with
// them. The count must match the array type namedKeys returns.
constexpr std::array<NamedKey, 13> namedKeyTable{{
    {"left", "Left"},
    {"right", "Right"},
    {"up", "Up"},
    {"down", "Down"},
    {"return", "Return"},
    {"tab", "Tab"},
    {"space", "Space"},
    {"escape", "Escape"},
    {"delete", "Delete"},
    {"home", "Home"},
    {"end", "End"},
    {"pageup", "PageUp"},
    {"pagedown", "PageDown"},
}};

struct ModifierNames {
    KeyModifiers flag;
    std::string_view text;  // stored
    std::string_view typed; // shown in fields
    std::string_view word;  // symbolic
};

// The order in which every text form lists the modifiers.
constexpr std::array<ModifierNames, 4> modifierOrder{{
    {KeyModifiers::control, "ctrl", "ctrl", "Ctrl"},
    {KeyModifiers::option, "opt", "alt", "Alt"},
    {KeyModifiers::shift, "shift", "shift", "Shift"},
    {KeyModifiers::command, "cmd", "cmd", "Super"},
}};

// The member pointer picks the column. Control and shift with the stored column give
// "ctrl+shift+"; the trailing plus lets callers append the key directly, and no modifiers give an
// empty text.
std::string joined(const KeyModifiers& modifiers, std::string_view ModifierNames::*name) {
    std::string text;
    for (const ModifierNames& names : modifierOrder) {
        if (modifiers.contains(names.flag)) {
            text.append(names.*name).append("+");
        }
    }
    return text;
}

// Maps one code point to one code point, so it also works on letters outside ASCII.
std::string uppercased(std::string_view text) {
    std::string result;
    for (char32_t scalar : utf8::decode(text)) {
        utf8::append(result, static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(scalar))));
    }
    return result;
}

} // namespace

KeyChord::KeyChord(std::string_view key, Modifiers modifiers)
    : key(utf8::lowercased(key)), modifiers(modifiers) {}

const std::array<std::string_view, 13>& KeyChord::namedKeys() {
    // Built once, on the first call, from the table, so the two cannot drift apart.
    static const std::array<std::string_view, 13> keys = [] {
        std::array<std::string_view, 13> result{};
        std::transform(namedKeyTable.begin(), namedKeyTable.end(), result.begin(),
                       [](const NamedKey& named) { return named.key; });
        return result;
    }();
    return keys;
}

bool KeyChord::isNamedKey(std::string_view candidate) {
    return std::any_of(namedKeyTable.begin(), namedKeyTable.end(),
                       [candidate](const NamedKey& named) { return named.key == candidate; });
}

std::string KeyChord::description() const {
    return joined(modifiers, &ModifierNames::text) + key;
}

std::string KeyChord::typedText() const {
    return joined(modifiers, &ModifierNames::typed) + key;
}

std::string KeyChord::symbolic() const {
    std::string text = joined(modifiers, &ModifierNames::word);
    auto named = std::find_if(namedKeyTable.begin(), namedKeyTable.end(),
                              [this](const NamedKey& candidate) { return candidate.key == key; });
    // Named keys need their table word: uppercasing "pageup" would give "PAGEUP", not "PageUp".
    // Other keys are uppercased, so shift, command and "k" show as "Shift+Super+K".
    if (named != namedKeyTable.end()) {
        return text.append(named->word);
    }
    return text + uppercased(key);
}

json::Json KeyChord::toJson() const {
    return description();
}

json::JsonResult<KeyChord> KeyChord::fromJson(const json::Json& value) {
    json::JsonResult<std::string> text = json::toText(value);
    if (!text) {
        return fail(text.error());
    }
    std::optional<KeyChord> chord = parse(*text);
    if (!chord) {
        // The rejected text goes into the message, so the error shows which shortcut was bad.
        return fail(json::JsonError{"invalid shortcut " + *text});
    }
    return *chord;
}

} // namespace ravlen
