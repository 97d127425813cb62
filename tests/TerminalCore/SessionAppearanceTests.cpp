/*
 * Checks the translation from stored settings and a theme into what the terminal view consumes,
 * and the choice of fonts. SessionAppearance::make is called with one input changed at a time, so
 * a wrong field points to its own mapping. The font tests depend on the fonts installed, so the
 * parts that need a particular family run only where it is present.
 */
#include "DesignSystem/ThemeCatalog.h"
#include "TerminalCore/SessionAppearance.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

// Gives each colour its own value, so a swapped role or palette index shows up as a mismatch.
TerminalTheme sampleTheme() {
    TerminalTheme theme;
    theme.background = {255, 128, 0};
    theme.foreground = {1, 2, 3};
    theme.cursor = {10, 20, 30};
    theme.selection = {40, 50, 60};
    // Index 15 gives 240 for green, so the multiplication stays within a byte.
    for (std::size_t i = 0; i < theme.ansi.size(); ++i)
        theme.ansi[i] = {std::uint8_t(i), std::uint8_t(i * 16), 255};
    return theme;
}

TEST(SessionAppearance, MapsSettingsAndThemeOntoTheView) {
    AppSettings settings;
    settings.backgroundOpacity = 0.7;
    settings.optionAsMeta = false;
    settings.mouseReporting = false;
    settings.scrollbackLines = 5000;
    settings.useMetalRenderer = true;
    const TerminalTheme theme = sampleTheme();
    const TerminalAppearance appearance = SessionAppearance::make(settings, theme);

    EXPECT_EQ(appearance.background.rgba64().red(), 65535);
    // Widening 8 bits to 16 multiplies by 257, so 128 becomes 32896 and 255 becomes exactly 65535.
    EXPECT_EQ(appearance.background.rgba64().green(), 32896);
    EXPECT_EQ(appearance.background.rgba64().blue(), 0);
    // The background colour stays opaque although the opacity setting is 0.7; the opacity travels
    // in its own field below.
    EXPECT_EQ(appearance.background.alpha(), 255);
    EXPECT_EQ(appearance.foreground, QColor(1, 2, 3));
    EXPECT_EQ(appearance.cursor, QColor(10, 20, 30));
    EXPECT_EQ(appearance.selection, QColor(40, 50, 60));
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(appearance.ansi[i], QColor(int(i), int(i * 16), 255));
    }
    EXPECT_DOUBLE_EQ(appearance.backgroundOpacity, 0.7);
    // A ratio of 1 is what two identical colours have, so it demands no contrast. A high contrast
    // theme raises the demand to 4.5.
    EXPECT_DOUBLE_EQ(appearance.minimumContrastRatio, 1.0);
    EXPECT_FALSE(appearance.altSendsEscape);
    EXPECT_FALSE(appearance.mouseReporting);
    EXPECT_EQ(appearance.scrollbackLines, 5000);
    EXPECT_TRUE(appearance.useGpuRenderer);

    TerminalTheme highContrast = theme;
    highContrast.isHighContrast = true;
    EXPECT_DOUBLE_EQ(SessionAppearance::make(settings, highContrast).minimumContrastRatio, 4.5);

    settings.scrollbackLines = 5'000'000;
    // The scrollback is capped at a million lines, while the 5000 above passes through unchanged.
    EXPECT_EQ(SessionAppearance::make(settings, theme).scrollbackLines, 1'000'000);
}

TEST(SessionAppearance, MapsCursorAndBellSettings) {
    struct Case {
        CursorShape shape;
        bool blink;
        vt::CursorStyle expected;
    };
    const std::vector<Case> cursors{
        {CursorShape::block, true, {vt::CursorShape::block, true}},
        {CursorShape::block, false, {vt::CursorShape::block, false}},
        {CursorShape::underline, true, {vt::CursorShape::underline, true}},
        {CursorShape::underline, false, {vt::CursorShape::underline, false}},
        {CursorShape::bar, true, {vt::CursorShape::bar, true}},
        {CursorShape::bar, false, {vt::CursorShape::bar, false}},
    };
    AppSettings settings;
    for (const Case& c : cursors) {
        // Doubling the shape and adding the blink flag gives each combination its own number in a
        // failure message.
        SCOPED_TRACE(int(c.shape) * 2 + int(c.blink));
        // The settings object is shared by all rounds, so both cursor fields are set each time and
        // nothing carries over.
        settings.cursorShape = c.shape;
        settings.cursorBlink = c.blink;
        EXPECT_EQ(SessionAppearance::make(settings, sampleTheme()).cursorStyle, c.expected);
    }
    const std::vector<std::pair<BellMode, BellStyle>> bells{{BellMode::off, BellStyle::none},
                                                            {BellMode::sound, BellStyle::sound},
                                                            {BellMode::visual, BellStyle::visual},
                                                            {BellMode::both, BellStyle::soundAndVisual}};
    for (const auto& [mode, style] : bells) {
        SCOPED_TRACE(int(mode));
        settings.bell = mode;
        EXPECT_EQ(SessionAppearance::make(settings, sampleTheme()).bell, style);
    }
}

TEST(SessionAppearance, ResolvesFontNames) {
    const QFont system = SessionAppearance::systemMonospacedFont(14);
    EXPECT_EQ(system.pixelSize(), 14);
    EXPECT_EQ(system.family(), QStringLiteral("Monospace"));
    // An empty name and an unknown family must give the same font as the system default, not an
    // empty or failed result.
    for (const char* name : {"", "Monospace", "SF Mono", "No Such Font Family 12345"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(SessionAppearance::font(name, 14), system);
    }

    const QStringList families = QFontDatabase::families();
    // The skip comes after the fallback checks, so those still run on a machine without this
    // family.
    if (!families.contains(QStringLiteral("DejaVu Sans Mono")))
        GTEST_SKIP() << "DejaVu Sans Mono is not installed";
    const QFont family = SessionAppearance::font("DejaVu Sans Mono", 12);
    // QFontInfo reports the font that was really matched, whereas QFont itself only repeats what
    // was asked for.
    EXPECT_EQ(QFontInfo(family).family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(family.pixelSize(), 12);
    EXPECT_EQ(QFontInfo(family).weight(), QFont::Normal);
    // The trailing style word has to end up as a weight: the family found is still the plain name,
    // now in bold.
    const QFont bold = SessionAppearance::font("DejaVu Sans Mono Bold", 12);
    EXPECT_EQ(QFontInfo(bold).family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(QFontInfo(bold).weight(), QFont::Bold);
}

TEST(SessionAppearance, ListsMonospacedFamiliesWithTheSystemFontFirst) {
    const QStringList families = SessionAppearance::monospacedFontFamilies();
    // An empty list must stop the test here, since front below needs an element.
    ASSERT_FALSE(families.isEmpty());
    EXPECT_EQ(families.front(), QStringLiteral("Monospace"));
    EXPECT_EQ(families.count(QStringLiteral("Monospace")), 1);
    // The system font is put first whatever its spelling, so the sorted order holds only from the
    // second entry on.
    const QStringList rest = families.mid(1);
    EXPECT_TRUE(std::is_sorted(rest.begin(), rest.end()));
    for (const QString& family : rest) {
        SCOPED_TRACE(family.toStdString());
        EXPECT_TRUE(QFontDatabase::isFixedPitch(family));
        EXPECT_FALSE(family.startsWith(QLatin1Char('.')));
    }
    if (QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono"))) {
        EXPECT_TRUE(rest.contains(QStringLiteral("DejaVu Sans Mono")));
        // The proportional sibling family must be filtered out, which a match on the start of the
        // name would not do.
        EXPECT_FALSE(rest.contains(QStringLiteral("DejaVu Sans")));
    }
}

} // namespace
} // namespace ravlen
