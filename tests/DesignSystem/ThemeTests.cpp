/*
 * Holds the built-in themes to their published identifiers and colours, and checks what is
 * computed from them. The catalogue tests cover order, lookup and the default choices; the theme
 * tests cover derived chrome colours, tinting, JSON and hashing. The catalogue's themes serve as
 * the input throughout, and a test that needs a variant changes a copy of a theme or of its JSON.
 */
#include "DesignSystem/TerminalTheme.h"
#include "DesignSystem/ThemeCatalog.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_set>

namespace ravlen {
namespace {

TEST(ThemeCatalog, ListsTheEightThemesInMenuOrder) {
    struct Case {
        const TerminalTheme& member;
        std::string id;
        std::string name;
        bool isDark;
        bool isHighContrast;
        std::string background;
        std::string accent;
    };
    // The rows stand in the order the catalogue must list its themes, because the loop below pairs
    // them by index.
    const Case cases[] = {
        {ThemeCatalog::graphite(), "rav-graphite", "Rav Graphite", true, false, "#14161B", "#4C8DFF"},
        {ThemeCatalog::midnight(), "rav-midnight", "Rav Midnight", true, false, "#0B0D14", "#8B6CFF"},
        {ThemeCatalog::aurora(), "rav-aurora", "Rav Aurora", true, false, "#0E1117", "#4FD1C5"},
        {ThemeCatalog::daylight(), "rav-daylight", "Rav Daylight", false, false, "#FBFBFD", "#1F6FEB"},
        {ThemeCatalog::paper(), "rav-paper", "Rav Paper", false, false, "#F4EFE6", "#B4541A"},
        {ThemeCatalog::porcelain(), "rav-porcelain", "Rav Porcelain", false, false, "#F7F8FA", "#0E7C86"},
        {ThemeCatalog::highContrastDark(), "rav-contrast-dark", "High Contrast Dark", true, true, "#000000",
         "#66B2FF"},
        {ThemeCatalog::highContrastLight(), "rav-contrast-light", "High Contrast Light", false, true,
         "#FFFFFF", "#0040C0"},
    };
    const auto& all = ThemeCatalog::all();
    // Stops the test if the counts differ, since the loop indexes the table with positions taken
    // from the catalogue.
    ASSERT_EQ(all.size(), std::size(cases));
    for (std::size_t index = 0; index < all.size(); ++index) {
        const Case& c = cases[index];
        SCOPED_TRACE(c.id);
        // Compares the whole theme, so the list and the named accessor must agree on every colour
        // that equality covers, not just on the ones in the table.
        EXPECT_EQ(all[index], c.member);
        EXPECT_EQ(c.member.id, c.id);
        EXPECT_EQ(c.member.name, c.name);
        EXPECT_EQ(c.member.isDark, c.isDark);
        EXPECT_EQ(c.member.isHighContrast, c.isHighContrast);
        EXPECT_EQ(c.member.background.hex(), c.background);
        EXPECT_EQ(c.member.accent.hex(), c.accent);
        // In light themes both ends of the palette, black (0) and bright white (15), must be the
        // foreground colour, so text printed in bright white still shows on a pale background.
        if (!c.isDark) {
            EXPECT_EQ(c.member.ansi[0], c.member.foreground);
            EXPECT_EQ(c.member.ansi[15], c.member.foreground);
        }
    }
    // The defaults are held as identifiers, so they must name the themes meant for dark and light.
    EXPECT_EQ(ThemeCatalog::defaultDarkID, ThemeCatalog::graphite().id);
    EXPECT_EQ(ThemeCatalog::defaultLightID, ThemeCatalog::daylight().id);
    EXPECT_EQ(ThemeCatalog::graphite().ansi[9].hex(), "#FF8F97");
    EXPECT_EQ(ThemeCatalog::highContrastLight().ansi[14].hex(), "#003A40");
}

// Lookup neither folds case nor trims, and it doesn't accept the display name. An unknown
// identifier gives an empty result, not a default theme, so callers have to handle that.
TEST(ThemeCatalog, LooksThemesUpByTheirExactIdentifier) {
    EXPECT_EQ(ThemeCatalog::theme("rav-contrast-light"), ThemeCatalog::highContrastLight());
    EXPECT_EQ(ThemeCatalog::theme("rav-paper"), ThemeCatalog::paper());
    EXPECT_FALSE(ThemeCatalog::theme("rav-Graphite"));
    EXPECT_FALSE(ThemeCatalog::theme("Rav Graphite"));
    EXPECT_FALSE(ThemeCatalog::theme(""));
    EXPECT_FALSE(ThemeCatalog::theme("rav-graphite "));
}

TEST(TerminalTheme, DerivesChromeColoursFromTheTheme) {
    const TerminalTheme& graphite = ThemeCatalog::graphite();
    EXPECT_EQ(graphite.chromeBackground().hex(), "#1F2025");
    EXPECT_EQ(graphite.separator().hex(), "#33363B");
    EXPECT_EQ(graphite.secondaryText().hex(), "#8D9198");
    EXPECT_EQ(graphite.elevatedSurface().hex(), "#1F2126");
    EXPECT_EQ(ThemeCatalog::daylight().chromeBackground().hex(), "#F1F1F3");

    // High contrast: separator 60 % and elevated surface 14 % towards the foreground, secondary text 12 %
    // towards the background.
    const TerminalTheme& contrastDark = ThemeCatalog::highContrastDark();
    // The background is black and the foreground white here, so the shares can be read off: 0.60 *
    // 255 = 153 is 99, 0.14 * 255 = 35.7 rounds to 24 in hex, and 0.88 * 255 = 224.4 gives E0.
    EXPECT_EQ(contrastDark.chromeBackground().hex(), "#0B0B0B");
    EXPECT_EQ(contrastDark.separator().hex(), "#999999");
    EXPECT_EQ(contrastDark.elevatedSurface().hex(), "#242424");
    EXPECT_EQ(contrastDark.secondaryText().hex(), "#E0E0E0");
    EXPECT_EQ(ThemeCatalog::highContrastLight().secondaryText().hex(), "#1F1F1F");
}

// The amount is the share of accent mixed into the chrome: 0 leaves the chrome, 1 gives the
// accent, and 3 is clamped to 1.
TEST(TerminalTheme, TintsChromeTowardsTheAccentExceptOnHighContrastThemes) {
    const TerminalTheme& graphite = ThemeCatalog::graphite();
    const RGBColor accent{0x4C, 0x8D, 0xFF};
    EXPECT_EQ(graphite.tintedChrome(accent, 0), graphite.chromeBackground());
    EXPECT_EQ(graphite.tintedChrome(accent, 1), accent);
    EXPECT_EQ(graphite.tintedChrome(accent, 3), accent);
    EXPECT_EQ(graphite.tintedChrome(accent, 0.5), graphite.chromeBackground().mixed(accent, 0.5));

    // High contrast themes must ignore both colour and amount, including amounts outside 0 to 1,
    // so that no accent can lower the contrast of their chrome.
    for (const TerminalTheme* theme :
         {&ThemeCatalog::highContrastDark(), &ThemeCatalog::highContrastLight()}) {
        SCOPED_TRACE(theme->id);
        for (RGBColor colour : {accent, RGBColor::white, RGBColor::black}) {
            for (double amount : {-1.0, 0.0, 0.3, 1.0, 5.0}) {
                EXPECT_EQ(theme->tintedChrome(colour, amount), theme->chromeBackground());
            }
        }
    }
}

TEST(TerminalTheme, JsonRoundTripsAndNeedsAllTenKeysAndSixteenColours) {
    for (const TerminalTheme& theme : ThemeCatalog::all()) {
        SCOPED_TRACE(theme.id);
        json::Json encoded = theme.toJson();
        // The count catches a key that is added to the written form without being added to the
        // list of required keys below.
        EXPECT_EQ(encoded.size(), 10u);
        auto decoded = TerminalTheme::fromJson(encoded);
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ(*decoded, theme);
    }
    const json::Json graphite = ThemeCatalog::graphite().toJson();
    EXPECT_EQ(graphite["ansi"][1], "#F0707A");
    EXPECT_EQ(graphite["isDark"], true);

    // Each round starts from a fresh copy, so exactly one key is missing. No key has a fallback,
    // not even the two flags: a theme without it is refused.
    for (const char* key : {"id", "name", "isDark", "isHighContrast", "background", "foreground", "cursor",
                            "selection", "accent", "ansi"}) {
        SCOPED_TRACE(key);
        json::Json missing = graphite;
        missing.erase(key);
        EXPECT_FALSE(TerminalTheme::fromJson(missing).ok());
    }
    json::Json fifteen = graphite;
    // Index 15 is the last of sixteen entries. One too few and one too many are both refused, so a
    // palette is neither padded nor cut to length.
    fifteen["ansi"].erase(15);
    EXPECT_FALSE(TerminalTheme::fromJson(fifteen).ok());
    json::Json seventeen = graphite;
    seventeen["ansi"].push_back("#000000");
    EXPECT_FALSE(TerminalTheme::fromJson(seventeen).ok());
    json::Json badColour = graphite;
    badColour["cursor"] = "#12";
    auto failed = TerminalTheme::fromJson(badColour);
    ASSERT_FALSE(failed.ok());
    // The colour's own message comes through unchanged, without the name of the key that held it.
    EXPECT_EQ(failed.error().message, "invalid colour #12");
}

// The set drops themes that compare equal, so a size of 8 means no two are the same. Hash
// collisions alone wouldn't reduce it.
TEST(TerminalTheme, EqualThemesHashEquallyAndEveryCatalogueThemeDiffers) {
    std::unordered_set<TerminalTheme> themes(ThemeCatalog::all().begin(), ThemeCatalog::all().end());
    EXPECT_EQ(themes.size(), 8u);
    TerminalTheme copy = ThemeCatalog::aurora();
    // A copy lives at another address, so equal hashes here show that the hash follows the theme's
    // values.
    EXPECT_EQ(std::hash<TerminalTheme>{}(copy), std::hash<TerminalTheme>{}(ThemeCatalog::aurora()));
    // One changed palette entry is enough to make two themes unequal, even though the identifier
    // stays the same.
    copy.ansi[7] = RGBColor::white;
    EXPECT_NE(copy, ThemeCatalog::aurora());
}

} // namespace
} // namespace ravlen
