// The styling kit's tables: tones, springs, the glow's anchors and radius, the backdrop's layers.

#include "AppCore/WindowRecords.h"
#include "DesignSystem/ThemeCatalog.h"
#include "Views/Chrome/Backdrop.h"
#include "Views/Chrome/BannerView.h"
#include "Views/Chrome/InspectorCard.h"
#include "Views/Kit/AmbientGradient.h"
#include "Views/Kit/Motion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace ravlen {
namespace {

// Checks the styling kit's static functions against literal results: which colour and symbol a
// banner gets, how long each motion lasts, where the glow sits and which layers the backdrop
// draws. Inputs are catalogue themes and plain settings records, so no window is opened. Expected
// banner colours are read from the theme itself and follow the catalogue, while durations, radii
// and opacities are fixed numbers that must be edited together with the kit. paletteOf pairs a
// theme with an accent to give bannerTone its colours.
WindowColours paletteOf(const TerminalTheme& theme, RGBColor accent = RGBColor{10, 20, 30}) {
    return WindowColours{theme, accent};
}

// Info takes the accent on either theme. Warning and error take the theme's own ANSI colours: the
// bright entry on a dark theme (8 + 3 = 11, 8 + 1 = 9) and the normal one on a light theme (3 and
// 1).
TEST(StyleTables, BannerTonesFollowStyleAndTheme) {
    const TerminalTheme& dark = ThemeCatalog::graphite();
    const TerminalTheme& light = ThemeCatalog::daylight();
    const RGBColor accent{10, 20, 30};
    struct Case {
        Banner::Style style;
        const TerminalTheme* theme;
        RGBColor colour;
        std::string symbol;
    };
    const Case cases[] = {
        {Banner::Style::info, &dark, accent, "info.circle.fill"},
        {Banner::Style::info, &light, accent, "info.circle.fill"},
        {Banner::Style::warning, &dark, dark.ansi[11], "exclamationmark.triangle.fill"},
        {Banner::Style::warning, &light, light.ansi[3], "exclamationmark.triangle.fill"},
        {Banner::Style::error, &dark, dark.ansi[9], "exclamationmark.triangle.fill"},
        {Banner::Style::error, &light, light.ansi[1], "exclamationmark.triangle.fill"},
    };
    for (const Case& c : cases) {
        const BannerTone tone = bannerTone(c.style, paletteOf(*c.theme, accent));
        EXPECT_EQ(tone.colour, c.colour) << "style " << static_cast<int>(c.style) << " on " << c.theme->id;
        // Both sides are std::string here, so the text is compared and not a pointer.
        EXPECT_EQ(std::string(tone.symbol), c.symbol) << "style " << static_cast<int>(c.style);
    }
}

// Since 6.9 / (2 pi) is about 1.098, a duration is about 1.098 x response / damping. The 549 ms of
// the gentle spring thus stand for a ratio of about 0.5 s; changing either number of a spec
// changes its expected duration.
TEST(StyleTables, SpringsSettleAndReducedMotionEasesOut) {
    struct Case {
        SpringSpec spec;
        int springMs;
    };
    // A spring lasts until it is within 0.1 % of rest: 6.9 / (damping x 2 pi / response).
    const Case cases[] = {{MotionSpec::snappy, 306}, {MotionSpec::smooth, 424}, {MotionSpec::gentle, 549}};
    for (const Case& c : cases) {
        const MotionCurve spring = Animations::animation(Motion{false}, c.spec);
        EXPECT_EQ(spring.durationMs, c.springMs) << "response " << c.spec.response;
        EXPECT_EQ(spring.curve.type(), QEasingCurve::Custom);
        // The ends must be exact. The decay alone would leave about 0.1 % at the end of the
        // duration.
        EXPECT_DOUBLE_EQ(spring.curve.valueForProgress(0), 0);
        EXPECT_DOUBLE_EQ(spring.curve.valueForProgress(1), 1);
        // Just before the end the curve must already be at rest, or the exact 1 above would show
        // as a jump.
        EXPECT_NEAR(spring.curve.valueForProgress(0.999), 1, 0.002);
        // Under-damped springs may pass their target, but only slightly, and they climb from the start.
        double highest = 0;
        for (int step = 0; step <= 100; ++step) {
            highest = std::max(highest, spring.curve.valueForProgress(step / 100.0));
        }
        EXPECT_LT(highest, 1.01) << "response " << c.spec.response;
        // A quarter of the way through, the spring has covered over half the distance. A curve
        // that idles and then leaps would fail here.
        EXPECT_GT(spring.curve.valueForProgress(0.25), 0.5) << "response " << c.spec.response;

        // With reduced motion the spec no longer matters: all three springs become the same short
        // ease-out.
        const MotionCurve reduced = Animations::animation(Motion{true}, c.spec);
        EXPECT_EQ(reduced.durationMs, 120);
        EXPECT_EQ(reduced.curve.type(), QEasingCurve::OutQuad);
    }
    EXPECT_EQ(Animations::easeOut(Motion{false}, MotionSpec::fadeDuration).durationMs, 160);
    EXPECT_EQ(Animations::easeOut(Motion{true}, MotionSpec::fadeDuration).durationMs, 120);
    EXPECT_EQ(Animations::edgeTransition(Motion{false}, Edge::leading),
              (EdgeTransition{true, Edge::leading}));
    EXPECT_FALSE(Animations::edgeTransition(Motion{true}, Edge::top).moves);
    // A view no window configured moves and may use glass.
    EXPECT_EQ(ChromeContext{}, (ChromeContext{Motion{false}, true}));
}

TEST(StyleTables, GlowAnchorsCycleAndRadiusHasAFloor) {
    const QPointF anchors[] = {{0.12, 0.0}, {0.55, 0.05}, {0.9, 0.0}, {0.3, 0.1}};
    // Nine phases run through the four anchors twice and start a third round, so phases 4 and 8
    // must give the first anchor again.
    for (int phase = 0; phase <= 8; ++phase) {
        EXPECT_EQ(AmbientGlow::anchor(phase), anchors[phase % 4]) << "phase " << phase;
    }
    struct Case {
        double width;
        double radius;
    };
    // The radius is 0.55 of the width, but at least 320. A width of 581 gives 319.55 and is lifted
    // to 320, while 1000 gives 550.
    for (const Case& c : {Case{400, 320}, Case{581, 320}, Case{1000, 550}, Case{2000, 1100}}) {
        EXPECT_DOUBLE_EQ(AmbientGlow::endRadius(c.width), c.radius) << "width " << c.width;
    }
    EXPECT_DOUBLE_EQ(AmbientGlow::strength(ThemeCatalog::graphite()), 0.2);
    EXPECT_DOUBLE_EQ(AmbientGlow::strength(ThemeCatalog::daylight()), 0.13);
}

// Below full opacity the blur setting decides the first flag and the opacity passes through,
// whatever the material. At opacity 1 the material decides instead: translucent lowers the fill to
// 0.74, solid keeps it at 1 even with blur on, and high contrast overrides translucent.
TEST(StyleTables, BackdropLayersFollowOpacityBlurMaterialAndContrast) {
    struct Case {
        const char* name;
        double opacity;
        bool blur;
        ChromeMaterial material;
        const TerminalTheme* theme;
        BackdropLayers expected;
    };
    const TerminalTheme& normal = ThemeCatalog::graphite();
    const TerminalTheme& contrast = ThemeCatalog::highContrastDark();
    const Case cases[] = {
        {"0.8, blur off", 0.8, false, ChromeMaterial::translucent, &normal, {false, 0.8, true}},
        {"0.8, blur on", 0.8, true, ChromeMaterial::solid, &normal, {true, 0.8, true}},
        {"1, translucent material", 1.0, false, ChromeMaterial::translucent, &normal, {true, 0.74, true}},
        {"1, translucent material, high contrast",
         1.0,
         false,
         ChromeMaterial::translucent,
         &contrast,
         {false, 1.0, false}},
        {"1, solid material", 1.0, true, ChromeMaterial::solid, &normal, {false, 1.0, true}},
    };
    for (const Case& c : cases) {
        AppSettings settings;
        settings.backgroundOpacity = c.opacity;
        settings.backgroundBlur = c.blur;
        settings.chromeMaterial = c.material;
        // The gradient is on in each case, so a missing glow can only come from the theme.
        settings.ambientGradient = true;
        EXPECT_EQ(Backdrop::layers(settings, *c.theme), c.expected) << c.name;
    }
    AppSettings noGlow;
    noGlow.ambientGradient = false;
    EXPECT_FALSE(Backdrop::layers(noGlow, normal).glow);
}

TEST(StyleTables, InspectorCardBorderAndShadowByTheme) {
    // This theme is light as well, yet gets 0.6 and not the 0.12 of daylight: contrast takes
    // precedence over lightness.
    EXPECT_DOUBLE_EQ(InspectorCard::borderOpacity(ThemeCatalog::highContrastLight()), 0.6);
    EXPECT_DOUBLE_EQ(InspectorCard::borderOpacity(ThemeCatalog::graphite()), 0.10);
    EXPECT_DOUBLE_EQ(InspectorCard::borderOpacity(ThemeCatalog::daylight()), 0.12);
    EXPECT_DOUBLE_EQ(InspectorCard::shadowOpacity(ThemeCatalog::graphite()), 0.32);
    EXPECT_DOUBLE_EQ(InspectorCard::shadowOpacity(ThemeCatalog::daylight()), 0.12);
}

} // namespace
} // namespace ravlen
