/*
 * Pins down the colour value type: reading and writing hex text and JSON, luminance and contrast,
 * mixing, and conversion from HSL. Most tests walk a table of inputs and compare the result as hex
 * text or channel by channel, so rounding must match to the last unit. Out-of-range numbers are
 * expected to be clamped or wrapped, while malformed text is refused.
 */
#include "DesignSystem/RGBColor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace ravlen {
namespace {

// Three digits are doubled one by one, so abc reads as AABBCC, and the leading # is optional.
// Lower-case digits are accepted but written back in upper case.
TEST(RGBColor, ParsesHexTextAndRejectsAnythingElse) {
    struct Case {
        std::string text;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {"#abc", "#AABBCC"},
        {"abc", "#AABBCC"},
        {"  #aabbcc  ", "#AABBCC"},
        {"\t#1F6FEB\t", "#1F6FEB"},
        {"\u00A0#1f6feb\u3000", "#1F6FEB"}, // Unicode space separators are horizontal space too
        {"#000000", "#000000"},
        {"FFFFFF", "#FFFFFF"},
        {"+FFFFF", "#0FFFFF"},       // the unsigned reader's leading plus sign
        {"#1F6FEB\n", std::nullopt}, // line breaks are not trimmed
        {"\n#1F6FEB", std::nullopt},
        {"##123456", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234567", std::nullopt},
        {"#12", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"0x1234", std::nullopt},
        {"-00000", std::nullopt},
        {"#12 456", std::nullopt},
        {"#GGGGGG", std::nullopt},
        {"#ab\u00E9", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("text: \"" + c.text + "\"");
        std::optional<RGBColor> colour = RGBColor::fromHex(c.text);
        // This has to be an ASSERT on both sides: once it holds, a parsed colour means the row has
        // an expected text, so reading *c.expected below is valid.
        ASSERT_EQ(colour.has_value(), c.expected.has_value());
        if (colour) {
            EXPECT_EQ(colour->hex(), *c.expected);
        }
    }
}

// The zero channel in the second colour shows the padding: 0, 10, 255 must give 00, 0A, FF. The
// extra parentheses keep the macro from splitting its arguments at the commas inside the braces.
TEST(RGBColor, TextFormIsUpperCaseWithTwoDigitsPerChannel) {
    EXPECT_EQ((RGBColor{31, 32, 37}).hex(), "#1F2025");
    EXPECT_EQ((RGBColor{0, 10, 255}).description(), "#000AFF");
    EXPECT_EQ((RGBColor{0xAB, 0xCD, 0xEF}).toJson(), "#ABCDEF");
}

TEST(RGBColor, JsonReadingFailsWithTheOffendingText) {
    auto good = RGBColor::fromJson("#4c8dff");
    ASSERT_TRUE(good.ok());
    EXPECT_EQ(*good, (RGBColor{0x4C, 0x8D, 0xFF}));

    // The message quotes the text as it was given, and the theme reader is expected to report the
    // same message for a bad colour field.
    auto bad = RGBColor::fromJson("#12");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error().message, "invalid colour #12");

    // Only text is a colour in JSON: a number is refused even when its hex digits would spell one,
    // and so is null.
    EXPECT_FALSE(RGBColor::fromJson(0x123456).ok());
    EXPECT_FALSE(RGBColor::fromJson(nullptr).ok());
}

// Contrast is (lighter + 0.05) / (darker + 0.05) on relative luminance, so black against white is
// 1.05 / 0.05 = 21 and a colour against itself is 1.
TEST(RGBColor, ContrastRatioRunsFromOneToTwentyOneAndIsSymmetric) {
    EXPECT_DOUBLE_EQ(RGBColor::black.relativeLuminance(), 0.0);
    EXPECT_DOUBLE_EQ(RGBColor::white.relativeLuminance(), 1.0);
    EXPECT_DOUBLE_EQ(RGBColor::black.contrastRatio(RGBColor::white), 21.0);

    const RGBColor samples[] = {RGBColor::black,    RGBColor::white,    {0x1F, 0x6F, 0xEB},
                                {0x14, 0x16, 0x1B}, {0x80, 0x80, 0x80}, {10, 11, 12}};
    for (RGBColor first : samples) {
        SCOPED_TRACE(first.hex());
        EXPECT_DOUBLE_EQ(first.contrastRatio(first), 1.0);
        // The inner loop covers each pair in both orders, so the result can't depend on which
        // colour is the text and which the background.
        for (RGBColor second : samples) {
            EXPECT_DOUBLE_EQ(first.contrastRatio(second), second.contrastRatio(first));
        }
    }
    // Mid grey: ((128/255 + 0.055) / 1.055)^2.4 = 0.2158605.
    EXPECT_NEAR((RGBColor{128, 128, 128}).relativeLuminance(), 0.2158605, 1e-6);
}

// Each channel is from + (to - from) * amount. In the 0.25 row red goes 200 - 50 = 150 and blue 0
// + 50 = 50, while green stays at 100. NaN compares false with both bounds, so a plain clamp would
// let it through; it must count as no mixing.
TEST(RGBColor, MixingClampsTheAmountAndRoundsHalvesAwayFromZero) {
    struct Case {
        RGBColor from;
        RGBColor to;
        double amount;
        RGBColor expected;
    };
    const Case cases[] = {
        {RGBColor::black, RGBColor::white, 0.5, {128, 128, 128}}, // 127.5 rounds up
        {RGBColor::black, RGBColor::white, -1, RGBColor::black},
        {RGBColor::black, RGBColor::white, 0, RGBColor::black},
        {RGBColor::black, RGBColor::white, 1, RGBColor::white},
        {RGBColor::black, RGBColor::white, 7, RGBColor::white},
        {RGBColor::white, RGBColor::black, 0.5, {128, 128, 128}}, // 127.5 going down also rounds up
        {{200, 100, 0}, {0, 100, 200}, 0.25, {150, 100, 50}},
        {RGBColor::black, RGBColor::white, std::numeric_limits<double>::quiet_NaN(), RGBColor::black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.hex() + " to " + c.to.hex() + " by " + std::to_string(c.amount));
        EXPECT_EQ(c.from.mixed(c.to, c.amount), c.expected);
    }
}

TEST(RGBColor, HSLWrapsTheHueAndClampsSaturationAndLightness) {
    struct Case {
        double hue, saturation, lightness;
        std::string expected;
    };
    // At lightness 0.25 and full saturation the strongest channel is 0.5, and 127.5 rounds to 128,
    // hence 80 in the dark blue. Saturation 2 gives the same red as 1.
    const Case cases[] = {
        {0, 1, 0.5, "#FF0000"},    {120, 1, 0.5, "#00FF00"}, {240, 1, 0.5, "#0000FF"},
        {240, 1, 0.25, "#000080"}, {60, 1, 0.5, "#FFFF00"},  {300, 1, 0.5, "#FF00FF"},
        {0, 0, 0.5, "#808080"},    {200, 0, 0.2, "#333333"}, {0, 2, 0.5, "#FF0000"},
        {0, 1, 1.5, "#FFFFFF"},    {0, 1, -1, "#000000"},    {211.5, 0.72, 0.66, "#6AA5E7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("hsl " + std::to_string(c.hue) + " " + std::to_string(c.saturation) + " " +
                     std::to_string(c.lightness));
        EXPECT_EQ(RGBColor::fromHSL(c.hue, c.saturation, c.lightness).hex(), c.expected);
    }
    // Without saturation the hue must not matter, and each channel is the rounded lightness: 0.33
    // * 255 = 84.15 gives 84.
    for (double lightness : {0.0, 0.1, 0.33, 0.5, 0.9, 1.0}) {
        SCOPED_TRACE(lightness);
        auto channel = static_cast<std::uint8_t>(std::round(lightness * 255));
        EXPECT_EQ(RGBColor::fromHSL(123, 0, lightness), (RGBColor{channel, channel, channel}));
    }
    // Hues wrap in both directions and over several turns: -720 + 45 is two full turns below 45.
    EXPECT_EQ(RGBColor::fromHSL(-30, 0.7, 0.4), RGBColor::fromHSL(330, 0.7, 0.4));
    EXPECT_EQ(RGBColor::fromHSL(360, 0.7, 0.4), RGBColor::fromHSL(0, 0.7, 0.4));
    EXPECT_EQ(RGBColor::fromHSL(-720 + 45, 0.7, 0.4), RGBColor::fromHSL(45, 0.7, 0.4));
}

} // namespace
} // namespace ravlen
