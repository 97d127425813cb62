#include "SettingsModel/KeyChord.h"

#include "Support/UnicodeText.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <vector>

namespace ravlen {

namespace {

std::optional<KeyModifiers> modifierForGlyph(std::string_view character) {
    if (character == "⌘") {
        return KeyModifiers::command;
    }
    if (character == "⇧") {
        return KeyModifiers::shift;
    }
    if (character == "⌥") {
        return KeyModifiers::option;
    }
    if (character == "⌃") {
        return KeyModifiers::control;
    }
    return std::nullopt;
}

std::optional<KeyModifiers> modifierForWord(std::string_view word) {
    if (word == "cmd" || word == "command" || word == "super") {
        return KeyModifiers::command;
    }
    if (word == "shift") {
        return KeyModifiers::shift;
    }
    if (word == "opt" || word == "option" || word == "alt") {
        return KeyModifiers::option;
    }
    if (word == "ctrl" || word == "control") {
        return KeyModifiers::control;
    }
    return std::nullopt;
}

std::vector<std::string> splitAtPlus(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t plus = text.find('+', start);
        if (plus == std::string_view::npos) {
            parts.emplace_back(text.substr(start));
            return parts;
        }
        parts.emplace_back(text.substr(start, plus - start));
        start = plus + 1;
    }
}

// "f1" to "f20"; the digits stay as typed, so "f05" is a valid key of its own.
bool isFunctionKey(std::string_view key) {
    if (key.size() < 2 || key.front() != 'f') {
        return false;
    }
    int number = 0;
    for (char digit : key.substr(1)) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        number = std::min(number * 10 + (digit - '0'), 1000); // capped: long runs of digits never overflow
    }
    return number >= 1 && number <= 20;
}

bool isAcceptedKey(std::string_view key) {
    // "One character" is one user-perceived character: é written as e and a combining accent counts once.
    return utf8::graphemeClusters(key).size() == 1 || KeyChord::isNamedKey(key) || isFunctionKey(key);
}

} // namespace

std::optional<KeyChord> KeyChord::parse(std::string_view text) {
    // Only spaces and tabs: a line break is part of the text and makes it fail or become the key.
    std::string_view rest = unicode::trimmed(text, unicode::isSpaceOrTab);
    KeyModifiers modifiers;

    // Glyphs count only at the start: "k⌘" is a two-character key and fails.
    for (std::string_view character : utf8::graphemeClusters(rest)) {
        std::optional<KeyModifiers> glyph = modifierForGlyph(character);
        if (!glyph) {
            break;
        }
        modifiers.insert(*glyph);
        rest.remove_prefix(character.size());
    }

    std::vector<std::string> parts = splitAtPlus(rest);
    for (std::string& part : parts) {
        part = utf8::lowercased(part);
    }
    // "cmd++" and a lone "+" end in two empty parts: together they are the plus key.
    if (parts.size() >= 2 && parts[parts.size() - 1].empty() && parts[parts.size() - 2].empty()) {
        parts.pop_back();
        parts.back() = "+";
    }

    std::optional<std::string> key;
    for (const std::string& part : parts) {
        if (part.empty()) {
            continue;
        }
        if (std::optional<KeyModifiers> modifier = modifierForWord(part)) {
            modifiers.insert(*modifier);
            continue;
        }
        if (key) {
            return std::nullopt;
        }
        key = part;
    }
    if (!key || !isAcceptedKey(*key)) {
        return std::nullopt;
    }
    return KeyChord(*key, modifiers);
}

} // namespace ravlen
