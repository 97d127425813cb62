/*
 * Turns the theme's 8-bit colours into QColor values with an opacity. The QColor getters all end
 * in toQColor(), while the warning, error and success tones come back as RGBColor, without an
 * opacity.
 */
#include "Views/Kit/WindowColours.h"

#include <algorithm>

namespace ravlen {

QColor toQColor(RGBColor colour, double opacity) {
    QColor result = QColor::fromRgb(colour.red, colour.green, colour.blue);
    result.setAlphaF(static_cast<float>(clampedFraction(opacity)));
    return result;
}

QColor blend(const QColor& from, const QColor& to, double progress) {
    // Linear in each channel: 0.25 of the way from 0.2 to 0.6 is 0.2 + 0.4 * 0.25 = 0.3.
    const auto mix = [progress](double a, double b) { return static_cast<float>(a + (b - a) * progress); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

QColor WindowColours::accent(double opacity) const {
    return toQColor(accentColor, opacity);
}
QColor WindowColours::primary(double opacity) const {
    return toQColor(theme.foreground, opacity);
}
QColor WindowColours::secondaryText(double opacity) const {
    return toQColor(theme.secondaryText(), opacity);
}
QColor WindowColours::chromeBackground(double opacity) const {
    return toQColor(theme.chromeBackground(), opacity);
}

QColor WindowColours::ansi(int index, double opacity) const {
    // An index out of range takes the nearest end: -1 gives colour 0 and 20 gives colour 15.
    return toQColor(theme.ansi.at(static_cast<std::size_t>(std::clamp(index, 0, 15))), opacity);
}

QColor WindowColours::hairline() const {
    return primary(hairlineOpacity(theme));
}

double hairlineOpacity(const TerminalTheme& theme) {
    if (theme.isHighContrast)
        return 0.6;
    return theme.isDark ? 0.10 : 0.12;
}

RGBColor WindowColours::warningTone() const {
    // The bright colours sit eight above the normal ones: 3 + 8 = 11.
    return theme.ansi[theme.isDark ? 11 : 3];
}
RGBColor WindowColours::errorTone() const {
    return theme.ansi[theme.isDark ? 9 : 1];
}
RGBColor WindowColours::successTone() const {
    return theme.ansi[theme.isDark ? 10 : 2];
}

} // namespace ravlen
