/*
 * Turns tables of key presses into terminal bytes with encode and compares them with the bytes
 * expected. Each test lists cases made of a key, its modifiers, the text the layout produced and
 * the terminal modes, and hands them to check, which runs them one by one. Expected and actual
 * bytes both pass through escaped, so a failure prints control bytes in readable form and a key
 * that sends nothing shows as "(nothing)". The cases share only constants, so their order does not
 * matter.
 */
#include "TerminalEngine/view/KeyEncoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace ravlen::keys {
namespace {

constexpr Qt::KeyboardModifiers none = Qt::NoModifier;
constexpr Qt::KeyboardModifiers shift = Qt::ShiftModifier;
constexpr Qt::KeyboardModifiers alt = Qt::AltModifier;
constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
// Qt marks the keypad with a modifier, not with key codes of its own for the digits: Key_5 with
// this flag is the keypad's 5, without it the main keyboard's.
constexpr Qt::KeyboardModifiers keypad = Qt::KeypadModifier;

// The tables fill these fields by position, so their order here must match every row.
struct Case {
    int key;
    Qt::KeyboardModifiers modifiers;
    // What the layout made of the key press; {} stands for a key that produced no text.
    QString text;
    KeyModes modes;
    // No value means the key sends nothing. A plain literal stops at the first NUL, so a case that
    // expects a NUL byte builds its string with a length.
    std::optional<std::string> expected;
};

std::string escaped(const std::optional<std::string>& bytes) {
    // Gives a missing value a text of its own, so it cannot compare equal to an empty string.
    if (!bytes)
        return "(nothing)";
    std::string out;
    // Read as unsigned so that UTF-8 bytes from 0x80 up are not negative, which would put them
    // below 0x20 and escape them as control bytes.
    for (unsigned char c : *bytes) {
        if (c == 0x1b)
            out += "\\e";
        else if (c < 0x20 || c == 0x7f)
            out += "\\x" + std::to_string(c);
        else
            out += char(c);
    }
    return out;
}

void check(const std::vector<Case>& cases) {
    // The trace names the case in a failure, and EXPECT lets the remaining cases run after one has
    // failed.
    for (const Case& c : cases) {
        SCOPED_TRACE("key 0x" + std::to_string(c.key) + " modifiers " + std::to_string(int(c.modifiers)) +
                     " text '" + c.text.toStdString() + "'");
        EXPECT_EQ(escaped(encode({c.key, c.modifiers, c.text}, c.modes)), escaped(c.expected));
    }
}

// Each of the three after this one switches on a single mode and leaves the others at their
// defaults, so a changed result can be put down to that mode.
const KeyModes normal{};
const KeyModes applicationCursor{.applicationCursor = true};
const KeyModes applicationKeypad{.applicationKeypad = true};
const KeyModes meta{.altSendsEscape = true};

// A modifier is sent as 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl: Ctrl+Shift gives 6 and all
// three give 8. Application cursor mode changes only the plain form, from ESC [ to ESC O; with a
// modifier the key goes back to the ESC [ 1;n form, as Ctrl+Left shows in both modes.
TEST(KeyEncoder, CursorKeysFollowCursorModeAndCarryModifiers) {
    check({
        {Qt::Key_Up, none, {}, normal, "\x1b[A"},
        {Qt::Key_Down, none, {}, normal, "\x1b[B"},
        {Qt::Key_Right, none, {}, normal, "\x1b[C"},
        {Qt::Key_Left, none, {}, normal, "\x1b[D"},
        {Qt::Key_Up, none, {}, applicationCursor, "\x1bOA"},
        {Qt::Key_Left, none, {}, applicationCursor, "\x1bOD"},
        {Qt::Key_Home, none, {}, normal, "\x1b[H"},
        {Qt::Key_End, none, {}, normal, "\x1b[F"},
        {Qt::Key_Home, none, {}, applicationCursor, "\x1bOH"},
        {Qt::Key_End, none, {}, applicationCursor, "\x1bOF"},
        {Qt::Key_Up, shift, {}, normal, "\x1b[1;2A"},
        {Qt::Key_Down, alt, {}, normal, "\x1b[1;3B"},
        {Qt::Key_Right, shift | alt, {}, normal, "\x1b[1;4C"},
        {Qt::Key_Left, ctrl, {}, normal, "\x1b[1;5D"},
        {Qt::Key_Left, ctrl, {}, applicationCursor, "\x1b[1;5D"},
        {Qt::Key_Home, ctrl | shift, {}, normal, "\x1b[1;6H"},
        {Qt::Key_End, ctrl | alt, {}, normal, "\x1b[1;7F"},
        {Qt::Key_Up, ctrl | alt | shift, {}, normal, "\x1b[1;8A"},
        // Keypad arrows with Num Lock off arrive with the keypad flag and encode like the others.
        {Qt::Key_Up, keypad, {}, normal, "\x1b[A"},
    });
}

// Here the first number names the key and the modifier follows as a second one: Ctrl+Delete is
// 3;5, from 1 + 4. Application cursor mode does not alter this form.
TEST(KeyEncoder, EditingKeysUseTildeCodesWithModifiers) {
    check({
        {Qt::Key_Insert, none, {}, normal, "\x1b[2~"},
        {Qt::Key_Delete, none, {}, normal, "\x1b[3~"},
        {Qt::Key_PageUp, none, {}, normal, "\x1b[5~"},
        {Qt::Key_PageDown, none, {}, normal, "\x1b[6~"},
        {Qt::Key_Delete, ctrl, {}, normal, "\x1b[3;5~"},
        {Qt::Key_PageUp, shift, {}, normal, "\x1b[5;2~"},
        {Qt::Key_PageDown, alt, {}, applicationCursor, "\x1b[6;3~"},
    });
}

// F1 to F4 use letters and the rest use numbers, which skip 16 and 22, so a code cannot be found
// by adding the key's offset to a base. F13 to F20 are sent as F1 to F8 with Shift, and further
// modifiers add to that: Ctrl+F13 is 1 + 1 + 4 = 6.
TEST(KeyEncoder, FunctionKeysOneToTwentyMatchXtermTerminfo) {
    check({
        {Qt::Key_F1, none, {}, normal, "\x1bOP"},      {Qt::Key_F2, none, {}, normal, "\x1bOQ"},
        {Qt::Key_F3, none, {}, normal, "\x1bOR"},      {Qt::Key_F4, none, {}, normal, "\x1bOS"},
        {Qt::Key_F5, none, {}, normal, "\x1b[15~"},    {Qt::Key_F6, none, {}, normal, "\x1b[17~"},
        {Qt::Key_F7, none, {}, normal, "\x1b[18~"},    {Qt::Key_F8, none, {}, normal, "\x1b[19~"},
        {Qt::Key_F9, none, {}, normal, "\x1b[20~"},    {Qt::Key_F10, none, {}, normal, "\x1b[21~"},
        {Qt::Key_F11, none, {}, normal, "\x1b[23~"},   {Qt::Key_F12, none, {}, normal, "\x1b[24~"},
        {Qt::Key_F13, none, {}, normal, "\x1b[1;2P"},  {Qt::Key_F14, none, {}, normal, "\x1b[1;2Q"},
        {Qt::Key_F15, none, {}, normal, "\x1b[1;2R"},  {Qt::Key_F16, none, {}, normal, "\x1b[1;2S"},
        {Qt::Key_F17, none, {}, normal, "\x1b[15;2~"}, {Qt::Key_F18, none, {}, normal, "\x1b[17;2~"},
        {Qt::Key_F19, none, {}, normal, "\x1b[18;2~"}, {Qt::Key_F20, none, {}, normal, "\x1b[19;2~"},
        {Qt::Key_F1, shift, {}, normal, "\x1b[1;2P"},  {Qt::Key_F4, ctrl, {}, normal, "\x1b[1;5S"},
        {Qt::Key_F5, ctrl, {}, normal, "\x1b[15;5~"},  {Qt::Key_F12, alt | shift, {}, normal, "\x1b[24;4~"},
        {Qt::Key_F13, ctrl, {}, normal, "\x1b[1;6P"},
    });
}

// The key decides here, not the text: Backspace arrives with "\b" yet sends 0x7F, and 0x08 is kept
// for Ctrl+Backspace. Shift+Tab can arrive as Key_Backtab or as Key_Tab with Shift, and both must
// give the same sequence. Keypad Enter differs from Return only in application keypad mode.
TEST(KeyEncoder, BackspaceTabEnterAndEscape) {
    check({
        {Qt::Key_Backspace, none, "\b", normal, "\x7f"},
        {Qt::Key_Backspace, ctrl, {}, normal, "\x08"},
        {Qt::Key_Backspace, alt, {}, meta, "\x1b\x7f"},
        {Qt::Key_Backspace, alt, {}, normal, "\x7f"},
        {Qt::Key_Tab, none, "\t", normal, "\t"},
        {Qt::Key_Backtab, shift, {}, normal, "\x1b[Z"},
        {Qt::Key_Tab, shift, {}, normal, "\x1b[Z"},
        {Qt::Key_Return, none, "\r", normal, "\r"},
        {Qt::Key_Return, alt, "\r", meta, "\x1b\r"},
        {Qt::Key_Enter, keypad, "\r", normal, "\r"},
        {Qt::Key_Enter, keypad, "\r", applicationKeypad, "\x1bOM"},
        {Qt::Key_Escape, none, "\x1b", normal, "\x1b"},
    });
}

TEST(KeyEncoder, CtrlGivesControlBytesForLettersAndPunctuation) {
    std::vector<Case> cases;
    // Qt numbers its letter keys in order, so adding to Key_A walks the alphabet. The byte is the
    // letter's place counted from 1: C is at index 2 and sends 0x03. Shift makes no difference.
    for (int letter = 0; letter < 26; ++letter) {
        const QString lower(QChar('a' + letter));
        cases.push_back({Qt::Key_A + letter, ctrl, lower, normal, std::string(1, char(letter + 1))});
        cases.push_back(
            {Qt::Key_A + letter, ctrl | shift, lower.toUpper(), normal, std::string(1, char(letter + 1))});
    }
    // For the characters from @ to _ the byte is the code less 0x40: [ is 0x5B and sends 0x1B. The
    // digits 2, 3, 6 and 8 send the same bytes as @, [, ^ and ?. Alt puts an ESC before the
    // control byte only when Alt is set to send one.
    cases.insert(cases.end(), {
                                  {Qt::Key_Space, ctrl, " ", normal, std::string(1, '\0')},
                                  {Qt::Key_At, ctrl | shift, "@", normal, std::string(1, '\0')},
                                  {Qt::Key_2, ctrl, "2", normal, std::string(1, '\0')},
                                  {Qt::Key_BracketLeft, ctrl, "[", normal, "\x1b"},
                                  {Qt::Key_3, ctrl, "3", normal, "\x1b"},
                                  {Qt::Key_Backslash, ctrl, "\\", normal, "\x1c"},
                                  {Qt::Key_BracketRight, ctrl, "]", normal, "\x1d"},
                                  {Qt::Key_AsciiCircum, ctrl | shift, "^", normal, "\x1e"},
                                  {Qt::Key_6, ctrl, "6", normal, "\x1e"},
                                  {Qt::Key_Underscore, ctrl | shift, "_", normal, "\x1f"},
                                  {Qt::Key_Minus, ctrl, "-", normal, "\x1f"},
                                  {Qt::Key_Slash, ctrl, "/", normal, "\x1f"},
                                  {Qt::Key_Question, ctrl | shift, "?", normal, "\x7f"},
                                  {Qt::Key_8, ctrl, "8", normal, "\x7f"},
                                  // No control byte: the layout's character goes through.
                                  {Qt::Key_1, ctrl, "1", normal, "1"},
                                  {Qt::Key_C, ctrl | alt, "c", meta, "\x1b\x03"},
                                  {Qt::Key_C, ctrl | alt, "c", normal, "\x03"},
                              });
    check(cases);
}

// The ESC goes once before the whole character, not before each of its bytes: é is two bytes in
// UTF-8 and gets one prefix. The euro sign arrives with no Alt modifier, so it gets none. The
// literals are split after \x1b where a hex digit follows, since "b" would otherwise be read as
// part of the escape.
TEST(KeyEncoder, AltActsAsMetaOnlyWhenAsked) {
    check({
        {Qt::Key_B, alt, "b", meta,
         "\x1b"
         "b"},
        {Qt::Key_B, alt | shift, "B", meta,
         "\x1b"
         "B"},
        {Qt::Key_Period, alt, ".", meta, "\x1b."},
        {Qt::Key_B, alt, "b", normal, "b"},
        // Text the layout composed (AltGr) is sent as it is.
        {Qt::Key_unknown, none, QString::fromUtf8("€"), normal, "\xe2\x82\xac"},
        {Qt::Key_E, alt, QString::fromUtf8("é"), meta, "\x1b\xc3\xa9"},
    });
}

// In application mode the final letter is the key's character plus 0x40: 0 is 0x30 and gives p
// (0x70), + is 0x2B and gives k (0x6B). Outside that mode the layout's text is sent unchanged.
TEST(KeyEncoder, KeypadSendsDigitsOrApplicationSequences) {
    check({
        {Qt::Key_5, keypad, "5", normal, "5"},
        {Qt::Key_Plus, keypad, "+", normal, "+"},
        {Qt::Key_0, keypad, "0", applicationKeypad, "\x1bOp"},
        {Qt::Key_9, keypad, "9", applicationKeypad, "\x1bOy"},
        {Qt::Key_Period, keypad, ".", applicationKeypad, "\x1bOn"},
        {Qt::Key_Plus, keypad, "+", applicationKeypad, "\x1bOk"},
        {Qt::Key_Minus, keypad, "-", applicationKeypad, "\x1bOm"},
        {Qt::Key_Asterisk, keypad, "*", applicationKeypad, "\x1bOj"},
        {Qt::Key_Slash, keypad, "/", applicationKeypad, "\x1bOo"},
        // The main keyboard's digits are not affected by the keypad mode.
        {Qt::Key_5, none, "5", applicationKeypad, "5"},
    });
}

// Shift is already in the text, so "A" is sent with no modifier code. Text outside ASCII goes out
// as UTF-8, three bytes for each of the two characters here. A modifier or lock key pressed alone
// has no text and must give no value at all.
TEST(KeyEncoder, PlainTextAndKeysWithoutBytes) {
    check({
        {Qt::Key_A, none, "a", normal, "a"},
        {Qt::Key_A, shift, "A", normal, "A"},
        {Qt::Key_unknown, none, QString::fromUtf8("日本"), normal, "\xe6\x97\xa5\xe6\x9c\xac"},
        {Qt::Key_Shift, shift, {}, normal, std::nullopt},
        {Qt::Key_Control, ctrl, {}, normal, std::nullopt},
        {Qt::Key_CapsLock, none, {}, normal, std::nullopt},
    });
}

} // namespace
} // namespace ravlen::keys
