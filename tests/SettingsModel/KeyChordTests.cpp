/*
 * Checks the conversion between a keyboard shortcut and its text, in both directions. Parsing is
 * lenient about order, case and modifier spelling, while writing gives one fixed form for each of
 * three styles, and the tests tie the two together by parsing what was written. A chord is one
 * lower-cased key plus a set of modifier bits, which is what makes differently written shortcuts
 * compare and hash as equal. The JSON form is the canonical text.
 */
#include "SettingsModel/KeyChord.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>

namespace ravlen {
namespace {

constexpr KeyModifiers none{};
constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;

// Modifier words may come in any order and may repeat, and "alt" and "super" stand for option and
// command. Outer blanks are trimmed but inner ones are not, so "cmd + k" fails.
TEST(KeyChord, ParsesForgivingTextIntoOneKeyAndItsModifiers) {
    struct Case {
        std::string text;
        std::optional<KeyChord> expected;
    };
    // Exactly one key is required: "cmd+shift" has none and "cmd+k+j" has two. A plus is the key
    // in "cmd++" and "⌘+", but in "cmd+" it is a separator with nothing after it. Symbols may
    // touch the key in front, not behind, so "k⌘" fails. Function keys run from 1 to 20; leading
    // zeros are accepted and kept, so "f05" is not the same key text as "f5", and a very long
    // number must not overflow into a valid one.
    const Case cases[] = {
        {"cmd+shift+p", KeyChord("p", cmd | shift)},
        {"Cmd+Shift+P", KeyChord("p", cmd | shift)},
        {"shift+cmd+p", KeyChord("p", cmd | shift)},
        {"p+shift+cmd", KeyChord("p", cmd | shift)},
        {"⇧⌘p", KeyChord("p", cmd | shift)},
        {"⌘⌘⇧+p", KeyChord("p", cmd | shift)},
        {"command+SHIFT+option+control+x", KeyChord("x", cmd | shift | opt | ctrl)},
        {"cmd+cmd+k", KeyChord("k", cmd)},
        {"  \tcmd+k\t ", KeyChord("k", cmd)},
        {"ctrl+opt+left", KeyChord("left", ctrl | opt)},
        {"alt+x", KeyChord("x", opt)},
        {"Super+Shift+T", KeyChord("t", cmd | shift)}, // the form menus show reads back
        {"Ctrl+Alt+Shift+Super+PageUp", KeyChord("pageup", ctrl | opt | shift | cmd)},
        {"cmd++", KeyChord("+", cmd)},
        {"⌘+", KeyChord("+", cmd)},
        {"+", KeyChord("+", none)},
        {"ctrl+opt+`", KeyChord("`", ctrl | opt)},
        {"f1", KeyChord("f1", none)},
        {"F12", KeyChord("f12", none)},
        {"cmd+f20", KeyChord("f20", cmd)},
        {"f05", KeyChord("f05", none)},
        {"f", KeyChord("f", none)},
        {"cmd+f", KeyChord("f", cmd)},
        {"pageup", KeyChord("pageup", none)},
        {"é", KeyChord("é", none)},
        {"É", KeyChord("é", none)},
        {"e\u0301", KeyChord("e\u0301", none)}, // one character written as two scalars
        {"cmd+", std::nullopt},
        {"cmd+k+j", std::nullopt},
        {"cmd+shift", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {"cmd + k", std::nullopt},
        {"f0", std::nullopt},
        {"f21", std::nullopt},
        {"fx", std::nullopt},
        {"f-1", std::nullopt},
        {"f00000000000000000000000000001", KeyChord("f00000000000000000000000000001", none)},
        {"f99999999999999999999999999999", std::nullopt},
        {"k⌘", std::nullopt},
        {"page up", std::nullopt},
        {"cmd+nothing", std::nullopt},
        {"⌘", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        std::optional<KeyChord> chord = KeyChord::parse(c.text);
        // This must be an ASSERT: with a mismatch, the code below could dereference an empty
        // expected value.
        ASSERT_EQ(chord.has_value(), c.expected.has_value());
        if (chord) {
            EXPECT_EQ(*chord, *c.expected);
        }
    }
}

TEST(KeyChord, WritesCanonicalTypedAndSymbolicTextWithModifiersInFixedOrder) {
    struct Case {
        KeyChord chord;
        std::string canonical;
        std::string typed;
        std::string symbolic;
    };
    // Modifiers come out as control, option, shift, command, however they were combined. The
    // styles differ in wording: option with delete gives "opt+delete", "alt+delete" and
    // "Alt+Delete".
    const Case cases[] = {
        {KeyChord("P", cmd | shift), "shift+cmd+p", "shift+cmd+p", "Shift+Super+P"},
        {KeyChord("`", opt | ctrl), "ctrl+opt+`", "ctrl+alt+`", "Ctrl+Alt+`"},
        {KeyChord("left", cmd), "cmd+left", "cmd+left", "Super+Left"},
        {KeyChord("left", ctrl | opt), "ctrl+opt+left", "ctrl+alt+left", "Ctrl+Alt+Left"},
        {KeyChord("space", ctrl), "ctrl+space", "ctrl+space", "Ctrl+Space"},
        {KeyChord("k", cmd | shift | opt | ctrl), "ctrl+opt+shift+cmd+k", "ctrl+alt+shift+cmd+k",
         "Ctrl+Alt+Shift+Super+K"},
        {KeyChord("f5", none), "f5", "f5", "F5"},
        {KeyChord("+", cmd), "cmd++", "cmd++", "Super++"},
        {KeyChord("é", none), "é", "é", "É"},
        {KeyChord("pagedown", shift), "shift+pagedown", "shift+pagedown", "Shift+PageDown"},
        {KeyChord("return", cmd), "cmd+return", "cmd+return", "Super+Return"},
        {KeyChord("escape", none), "escape", "escape", "Escape"},
        {KeyChord("delete", opt), "opt+delete", "alt+delete", "Alt+Delete"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.canonical);
        EXPECT_EQ(c.chord.description(), c.canonical);
        EXPECT_EQ(c.chord.typedText(), c.typed);
        EXPECT_EQ(c.chord.symbolic(), c.symbolic);
        // Comparing the optional itself with the chord makes a failed parse an ordinary mismatch,
        // with no dereference.
        EXPECT_EQ(KeyChord::parse(c.canonical), c.chord);
        EXPECT_EQ(KeyChord::parse(c.typed), c.chord);
        EXPECT_EQ(KeyChord::parse(c.symbolic), c.chord);
    }
}

TEST(KeyChord, CanonicalAndTypedTextOfEveryKindOfKeyParseBack) {
    std::vector<std::string> keys = {"a", "z", "0", "9", "=",  "]",  "`",
                                     "+", ",", "/", "ß", "f1", "f9", "f20"};
    for (std::string_view named : KeyChord::namedKeys()) {
        // emplace_back constructs the std::string in place; push_back would not compile, as a
        // string_view does not convert implicitly.
        keys.emplace_back(named);
    }
    for (const std::string& key : keys) {
        // Four modifier bits give the values 0 to 15, so each key is tried with every combination.
        // With 14 listed and 13 named keys that makes 27 × 16 = 432 chords.
        for (int raw = 0; raw < 16; ++raw) {
            KeyChord chord(key, KeyModifiers{raw});
            SCOPED_TRACE(chord.description());
            EXPECT_EQ(KeyChord::parse(chord.description()), chord);
            EXPECT_EQ(KeyChord::parse(chord.typedText()), chord);
        }
    }
    EXPECT_EQ(KeyChord::namedKeys().size(), 13u);
}

TEST(KeyChord, ConstructionLowerCasesTheKeyAndModifiersActAsASet) {
    KeyChord chord("K", cmd);
    EXPECT_EQ(chord.key, "k");
    EXPECT_EQ(KeyChord("PAGEUP", none).key, "pageup");

    KeyModifiers modifiers = cmd | shift;
    EXPECT_EQ(modifiers.rawValue, 3);
    EXPECT_TRUE(modifiers.contains(cmd));
    // contains asks for all the given bits; command alone is not enough for command and option.
    EXPECT_FALSE(modifiers.contains(cmd | opt));
    modifiers.insert(ctrl);
    modifiers.remove(cmd);
    // 3 is command (1) plus shift (2). Adding control (8) and removing command leaves 8 + 2 = 10.
    EXPECT_EQ(modifiers.rawValue, 10);
    EXPECT_EQ((modifiers & shift), shift);
    EXPECT_EQ(ctrl.rawValue, 8);
    EXPECT_EQ(opt.rawValue, 4);

    // "k" and "K" with command collapse into one entry because the key is lower-cased on
    // construction; the shift chord stays separate.
    std::unordered_set<KeyChord> chords{KeyChord("k", cmd), KeyChord("K", cmd), KeyChord("k", shift)};
    EXPECT_EQ(chords.size(), 2u);
}

TEST(KeyChord, JsonIsTheCanonicalTextAndBadTextFailsReading) {
    EXPECT_EQ(KeyChord("p", cmd | shift).toJson(), "shift+cmd+p");

    auto grave = KeyChord::fromJson("ctrl+opt+`");
    ASSERT_TRUE(grave.ok());
    EXPECT_EQ(*grave, KeyChord("`", ctrl | opt));

    // The error repeats the rejected text, which lets a reader of the message find the bad entry.
    auto bad = KeyChord::fromJson("cmd+nothing");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "invalid shortcut cmd+nothing");

    EXPECT_FALSE(KeyChord::fromJson(42).ok());
    EXPECT_FALSE(KeyChord::fromJson(json::Json::object()).ok());
}

} // namespace
} // namespace ravlen
