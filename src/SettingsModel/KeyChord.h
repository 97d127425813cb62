#pragma once
// A keyboard shortcut: one key plus a set of modifiers. The canonical text ("ctrl+opt+shift+cmd+k")
// is what is stored; the typed text ("ctrl+alt+shift+cmd+k") is what chord fields show, in the words
// of this system's keyboards; the symbolic text ("Ctrl+Alt+Shift+Super+K") is what menus, tooltips
// and the palette show. On Linux "cmd" is the Super key and "opt" the Alt key; `parse` reads both
// "opt" and "alt".

#include "Support/Json.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen {

// A set of modifier flags with their stored bit values.
struct KeyModifiers {
    int rawValue = 0;

    static const KeyModifiers command;
    static const KeyModifiers shift;
    static const KeyModifiers option;
    static const KeyModifiers control;

    constexpr bool contains(KeyModifiers other) const {
        return (rawValue & other.rawValue) == other.rawValue;
    }
    constexpr bool isEmpty() const { return rawValue == 0; }
    constexpr void insert(KeyModifiers other) { rawValue |= other.rawValue; }
    constexpr void remove(KeyModifiers other) { rawValue &= ~other.rawValue; }

    friend constexpr KeyModifiers operator|(KeyModifiers a, KeyModifiers b) {
        return {a.rawValue | b.rawValue};
    }
    friend constexpr KeyModifiers operator&(KeyModifiers a, KeyModifiers b) {
        return {a.rawValue & b.rawValue};
    }

    bool operator==(const KeyModifiers&) const = default;
};

inline constexpr KeyModifiers KeyModifiers::command{1};
inline constexpr KeyModifiers KeyModifiers::shift{2};
inline constexpr KeyModifiers KeyModifiers::option{4};
inline constexpr KeyModifiers KeyModifiers::control{8};

struct KeyChord {
    using Modifiers = KeyModifiers;

    // Always lower case: a single character, one of `namedKeys()`, or "f1" to "f20".
    std::string key;
    Modifiers modifiers;

    KeyChord() = default;
    // Lower-cases the key.
    KeyChord(std::string_view key, Modifiers modifiers);

    // The forgiving parser: modifier glyphs (⌘⇧⌥⌃) at the start, then words joined by "+" in any
    // order ("cmd"/"command"/"super", "shift", "opt"/"option"/"alt", "ctrl"/"control") and exactly
    // one key. Absent when the text is not a shortcut; it never says why.
    static std::optional<KeyChord> parse(std::string_view text);

    // "ctrl+opt+shift+cmd+key", modifiers always in that order: the stored form.
    std::string description() const;
    // "ctrl+alt+shift+cmd+key": the stored form with Alt in its own word, for fields the user edits.
    std::string typedText() const;
    // "Ctrl+Alt+Shift+Super+" and the key: a named key as its word ("Left", "PageUp", "Space"),
    // any other key upper-cased.
    std::string symbolic() const;

    // The canonical text as one string; reading fails with "invalid shortcut <text>".
    json::Json toJson() const;
    static json::JsonResult<KeyChord> fromJson(const json::Json& value);

    static const std::array<std::string_view, 13>& namedKeys();
    static bool isNamedKey(std::string_view key);

    bool operator==(const KeyChord&) const = default;
};

} // namespace ravlen

template <> struct std::hash<ravlen::KeyChord> {
    std::size_t operator()(const ravlen::KeyChord& chord) const noexcept {
        std::size_t seed = std::hash<std::string>{}(chord.key);
        return seed ^ (std::hash<int>{}(chord.modifiers.rawValue) + 0x9e3779b97f4a7c15ULL + (seed << 6) +
                       (seed >> 2));
    }
};
