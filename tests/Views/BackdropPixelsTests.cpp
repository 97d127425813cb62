// The window backdrop as drawn: the tinted chrome at its opacity over an opaque base, and the accent
// glow at its anchor.

#include "KitTestSupport.h"

#include "Views/Chrome/ChromeBackground.h"
#include "Views/Kit/AmbientGradient.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::composited;
using testing::near;

QColor pixel(QWidget& widget, QPoint point) {
    return widget.grab().toImage().pixelColor(point);
}

TEST(BackdropPixels, GlowSitsAtItsAnchorWithTheThemeStrength) {
    struct Case {
        WindowColours palette;
        double strength;
    };
    for (const Case& c : {Case{testing::darkPalette(), 0.2}, Case{testing::lightPalette(), 0.13}}) {
        ChromeBackground backdrop;
        AppSettings settings;
        settings.chromeMaterial = ChromeMaterial::solid;
        settings.backgroundOpacity = 1.0;
        settings.ambientGradient = true;
        backdrop.setSettings(settings);
        backdrop.setThemePalette(c.palette);
        backdrop.setChrome(ChromeContext{Motion{true}, true});
        backdrop.resize(800, 400);

        const QColor base =
            toQColor(c.palette.theme.tintedChrome(c.palette.accentColor, Backdrop::tintAmount));
        // Phase 0: the glow centres at (0.12, 0) of the width; the far corner lies outside its radius.
        EXPECT_TRUE(near(pixel(backdrop, QPoint(96, 0)), composited(base, c.palette.accent(), c.strength), 3))
            << c.palette.theme.id;
        EXPECT_TRUE(near(pixel(backdrop, QPoint(799, 399)), base)) << c.palette.theme.id;

        // Reduced motion: the next phase jumps straight to the second anchor.
        backdrop.setPhase(1);
        EXPECT_EQ(backdrop.glow()->currentCentre(), QPointF(0.55, 0.05));
        EXPECT_TRUE(
            near(pixel(backdrop, QPoint(440, 20)), composited(base, c.palette.accent(), c.strength), 3))
            << c.palette.theme.id;
    }
}

TEST(BackdropPixels, TintAtItsOpacityAndNoGlowForHighContrast) {
    ChromeBackground backdrop;
    const WindowColours palette{ThemeCatalog::highContrastDark(), RGBColor{0xFF, 0x00, 0x80}};
    AppSettings settings;
    settings.backgroundOpacity = 0.5;
    settings.backgroundBlur = false;
    settings.ambientGradient = true;
    backdrop.setSettings(settings);
    backdrop.setThemePalette(palette);
    backdrop.resize(400, 300);
    EXPECT_FALSE(backdrop.glowShown());
    // An opaque window (no compositor) shows the chrome colour with the tint over it; high contrast is
    // never tinted, so both are the chrome background.
    EXPECT_TRUE(near(pixel(backdrop, QPoint(40, 0)), palette.chromeBackground()));
}

} // namespace
} // namespace ravlen
