/*
 * Checks the scalar classes and the trimming that builds on them. The classifiers take one decoded
 * scalar, while trimmed takes UTF-8 bytes and one of those classifiers as its test, so it must
 * decode at both ends without damaging malformed input.
 */
#include "Support/UnicodeText.h"
#include "common/CaseTable.h"

#include <gtest/gtest.h>

#include <string>

using namespace ravlen;

TEST(UnicodeText, ClassifiesLineBreaksWhiteSpaceAndWordCharacters) {
    struct Case {
        char32_t scalar;
        bool lineBreak, horizontal, word;
    };
    // The three classes do not overlap in these cases, and a scalar may belong to none, as the
    // zero width space U+200B does. A combining mark such as U+0301 counts as a word character, so
    // an accent does not split a word.
    const Case cases[] = {
        {U'\n', true, false, false},  {U'\r', true, false, false},  {0x0B, true, false, false},
        {0x85, true, false, false},   {0x2028, true, false, false}, {0x2029, true, false, false},
        {U' ', false, true, false},   {U'\t', false, true, false},  {0xA0, false, true, false},
        {0x2007, false, true, false}, {0x3000, false, true, false}, {0x200B, false, false, false},
        {U'a', false, false, true},   {U'_', false, false, true},   {U'7', false, false, true},
        {0x00E9, false, false, true}, {0x0301, false, false, true}, {0x4E2D, false, false, true},
        {U'-', false, false, false},  {U'/', false, false, false},  {0x1F600, false, false, false},
    };
    test::forEachCase(cases, [](const Case& c) {
        EXPECT_EQ(unicode::isLineBreak(c.scalar), c.lineBreak);
        EXPECT_EQ(unicode::isHorizontalWhiteSpace(c.scalar), c.horizontal);
        // White space is exactly the union of the other two classes, so the table needs no column
        // for it.
        EXPECT_EQ(unicode::isWhiteSpace(c.scalar), c.lineBreak || c.horizontal);
        EXPECT_EQ(unicode::isWordCharacter(c.scalar), c.word);
    });
}

TEST(UnicodeText, TrimsWholeScalarsAtBothEndsOnly) {
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {" \t ", ""},
        {"\xC2\xA0 key value\xE3\x80\x80", "key value"}, // U+00A0 and U+3000 around
        {" \xE2\x80\xA8line\n", "\xE2\x80\xA8line\n"},   // line breaks are not horizontal space
        {"  a  b  ", "a  b"},                            // inner spaces stay
        {" \xFF ", "\xFF"},                              // a malformed byte is kept as it is
        {"\xC2 x", "\xC2 x"},                            // a cut sequence is not a space
    };
    test::forEachCase(cases, [](const Case& c) {
        // With this predicate a line break stops the trimming: the space before U+2028 goes, but
        // the final newline stays.
        EXPECT_EQ(unicode::trimmed(c.input, unicode::isHorizontalWhiteSpace), c.expected);
    });
}
