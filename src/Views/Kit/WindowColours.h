#pragma once
// The colours one window draws with: its resolved theme and the accent of its focused pane. Views take
// every colour from here, converted the same way: 8-bit sRGB channels with a stated opacity.

#include "DesignSystem/RGBColor.h"
#include "DesignSystem/TerminalTheme.h"

#include <QColor>

namespace ravlen {

struct WindowColours {
    TerminalTheme theme;
    RGBColor accentColor;

    bool operator==(const WindowColours&) const = default;

    QColor accent(double opacity = 1.0) const;
    // The default text and symbol colour ("primary"): the theme's foreground.
    QColor primary(double opacity = 1.0) const;
    QColor secondaryText(double opacity = 1.0) const;
    QColor chromeBackground(double opacity = 1.0) const;
    // One of the sixteen terminal colours.
    QColor ansi(int index, double opacity = 1.0) const;
    // The thin lines of cards and strips: the foreground at `hairlineOpacity` of the theme.
    QColor hairline() const;

    // Bright yellow on dark themes, yellow on light ones: warnings, the private badge, the broadcast strip.
    RGBColor warningTone() const;
    // Bright red on dark themes, red on light ones.
    RGBColor errorTone() const;
    // Bright green on dark themes, green on light ones: the idle dot.
    RGBColor successTone() const;
};

// 60 % on high-contrast themes, 10 % on dark and 12 % on light ones.
double hairlineOpacity(const TerminalTheme& theme);

// An 8-bit sRGB colour at an opacity (clamped to 0...1).
QColor toQColor(RGBColor colour, double opacity = 1.0);
// The colour `progress` (0 to 1) of the way from `from` to `to`, each channel and the opacity mixed alike.
QColor blend(const QColor& from, const QColor& to, double progress);

} // namespace ravlen
