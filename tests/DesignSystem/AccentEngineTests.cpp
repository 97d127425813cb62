/*
 * Checks how a host name becomes an accent colour: its hash picks a hue, the theme settles the
 * starting colour, and that colour is shifted until it reads against the chrome. The hash and hues
 * are pinned to exact values because a change in either would give hosts other colours. The last
 * test runs the contrast step on its own.
 */
#include "DesignSystem/AccentEngine.h"
#include "DesignSystem/ThemeCatalog.h"

#include <gtest/gtest.h>

#include <string>

namespace ravlen {
namespace {

// Empty text leaves FNV-1a at its 64-bit offset basis, the first value here. The Ü pair needs
// lower-casing that reaches beyond ASCII.
TEST(AccentEngine, HashesTheLowerCasedHostNameWithFnv1a) {
    EXPECT_EQ(AccentEngine::stableHash(""), 0xcbf29ce484222325ULL);
    EXPECT_EQ(AccentEngine::stableHash("alpha"), 0x8ac625bb85ed202bULL);
    EXPECT_EQ(AccentEngine::stableHash("ALPHA"), AccentEngine::stableHash("alpha"));
    EXPECT_EQ(AccentEngine::stableHash("Ünïcode.Host"), AccentEngine::stableHash("ünïcode.host"));
    EXPECT_NE(AccentEngine::stableHash("alpha"), AccentEngine::stableHash("alpha2"));
}

TEST(AccentEngine, GivesEachHostAStableReadableAccent) {
    struct Case {
        std::string host;
        double hue;
        const TerminalTheme& theme;
        std::string accent;
    };
    // Each step mixes 5 % more black into the starting colour, not into the previous step. The
    // green of beta, 182, becomes 182 * 0.85 = 154.7, so 9B, after three steps and 182 * 0.70 =
    // 127.4, so 7F, after six.
    const Case cases[] = {
        {"alpha", 211.5, ThemeCatalog::graphite(), "#6AA5E7"},
        {"ALPHA", 211.5, ThemeCatalog::graphite(), "#6AA5E7"},
        {"alpha", 211.5, ThemeCatalog::daylight(), "#1662B6"},
        {"beta", 104.7, ThemeCatalog::daylight(), "#369B13"},          // three steps, 15 % towards black
        {"beta", 104.7, ThemeCatalog::highContrastLight(), "#2C7F0F"}, // six steps for 4.5
        {"", 303.7, ThemeCatalog::graphite(), RGBColor::fromHSL(303.7, 0.72, 0.66).hex()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("host \"" + c.host + "\" on " + c.theme.id);
        EXPECT_NEAR(AccentEngine::hue(c.host), c.hue, 1e-9);
        EXPECT_EQ(AccentEngine::accent(c.host, c.theme).hex(), c.accent);
    }
}

// The hash modulo 2600, in tenths, is added to 80: the empty name's remainder 2237 gives 303.7,
// and the largest, 2599, gives 339.9.
TEST(AccentEngine, HuesStayBetweenEightyAndThreeHundredForty) {
    for (int index = 0; index < 500; ++index) {
        double hue = AccentEngine::hue("host-" + std::to_string(index) + ".example");
        ASSERT_GE(hue, 80.0);
        ASSERT_LE(hue, 339.9);
    }
}

TEST(AccentEngine, ReadableMovesFromTheGivenColourUntilTheContrastIsReached) {
    const TerminalTheme& daylight = ThemeCatalog::daylight();
    const RGBColor beta = RGBColor::fromHSL(104.7, 0.78, 0.40);
    EXPECT_EQ(beta.hex(), "#3FB616");
    EXPECT_LT(beta.contrastRatio(daylight.chromeBackground()), AccentEngine::minimumContrast);
    EXPECT_EQ(AccentEngine::readable(beta, daylight), beta.mixed(RGBColor::black, 0.15));

    // A colour that already reads well is returned as it is.
    EXPECT_EQ(AccentEngine::readable(RGBColor::black, daylight), RGBColor::black);

    // The twentieth step is pure white or black whatever its contrast: white chrome never gets 3.0
    // against white, so a dark theme whose chrome is white ends at white.
    TerminalTheme whiteChrome = ThemeCatalog::graphite();
    // The theme is a copy, so the catalogue's graphite keeps its background.
    whiteChrome.background = RGBColor::white;
    EXPECT_EQ(AccentEngine::readable(RGBColor{250, 250, 250}, whiteChrome), RGBColor::white);
}

} // namespace
} // namespace ravlen
