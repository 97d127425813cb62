/*
 * Checks UTF-8 decoding, validation and repair, then the text operations on top of them: grapheme
 * clusters, normalisation, case and column width. Decoding never fails; it puts U+FFFD in place of
 * bad bytes, so isValid is what tells damaged input from good.
 */
#include "Support/Utf8.h"

#include <gtest/gtest.h>

using namespace ravlen;

TEST(Utf8, DecodesWellFormedAndReplacesMalformedBytes) {
    struct Case {
        std::string input;
        std::u32string expected;
    };
    // Each byte of a malformed sequence gets its own U+FFFD: the cut sequence E2 82 gives two, and
    // the three-byte surrogate gives three.
    const Case cases[] = {
        {"abc", U"abc"},
        {"\xC3\xA9", U"\u00E9"},
        {"\xE2\x82\xAC", U"\u20AC"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"\xFF", U"\uFFFD"},
        {"\xC0\xAF", U"\uFFFD\uFFFD"},           // overlong slash
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"}, // surrogate
        {"\xE2\x82", U"\uFFFD\uFFFD"},           // truncated at the end
        {"a\x80z", U"a\uFFFDz"},
        {"\xEF\xBF\xBD", U"\uFFFD"}, // a real replacement character
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(utf8::decode(c.input), c.expected);
        // A replacement character in the expected text marks the input as malformed, except for
        // the one input that properly encodes U+FFFD itself.
        const bool valid = c.expected.find(U'\uFFFD') == std::u32string::npos || c.input == "\xEF\xBF\xBD";
        EXPECT_EQ(utf8::isValid(c.input), valid);
        EXPECT_TRUE(utf8::isValid(utf8::sanitized(c.input)));
    }
}

TEST(Utf8, EncodingRoundTripsEveryPlane) {
    // Covers each encoded length from one to four bytes and ends with the highest scalar Unicode
    // allows.
    const std::u32string scalars = U"a\u00E9\u20AC\U0001F600\U0010FFFF";
    EXPECT_EQ(utf8::decode(utf8::encode(scalars)), scalars);
}

TEST(Utf8, SplitsGraphemeClusters) {
    struct Case {
        std::string input;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"ab", {"a", "b"}},
        {"e\xCC\x81x", {"e\xCC\x81", "x"}}, // combining acute
        {"\r\n", {"\r\n"}},
        {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA", {"\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA"}}, // flag
        {" \xCC\x81", {" \xCC\x81"}}, // a space takes a combining mark
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto clusters = utf8::graphemeClusters(c.input);
        EXPECT_EQ(std::vector<std::string>(clusters.begin(), clusters.end()), c.expected);
    }
}

TEST(Utf8, NormalisesAndFoldsCase) {
    EXPECT_EQ(utf8::nfc("e\xCC\x81"), "\xC3\xA9");
    // Folding can lengthen text: the sharp s becomes two letters, so six letters turn into seven.
    // The literal is split to keep the E out of the hex escape.
    EXPECT_EQ(utf8::caseFolded("Stra\xC3\x9F"
                               "E"),
              "strasse");
    EXPECT_EQ(utf8::lowercased("\xC3\x89T\xC3\x89"), "\xC3\xA9t\xC3\xA9");
}

TEST(Utf8, GivesTerminalColumnWidths) {
    struct Case {
        char32_t scalar;
        int width;
    };
    // Combining marks, controls and the zero width space take no column; wide ideographs, emoji
    // and fullwidth letters take two.
    const Case cases[] = {{U'a', 1},      {U'\u0301', 0}, {U'\u4E2D', 2}, {U'\U0001F600', 2},
                          {U'\u0007', 0}, {U'\u00E9', 1}, {U'\uFF21', 2}, {U'\u200B', 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<unsigned>(c.scalar));
        EXPECT_EQ(utf8::columnWidth(c.scalar), c.width);
    }
}
