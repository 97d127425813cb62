/*
 * Derives a host's accent by hashing its name to a hue, choosing saturation and lightness by the
 * theme's darkness, then shifting the result until it contrasts with the chrome.
 */
#include "DesignSystem/AccentEngine.h"

#include "Support/Hash.h"
#include "Support/Utf8.h"

namespace ravlen::AccentEngine {

std::uint64_t stableHash(std::string_view host) {
    return fnv1a64(utf8::lowercased(host));
}

double hue(std::string_view host) {
    // Works in tenths of a degree: a remainder of 1234 gives 203.4.
    return static_cast<double>(stableHash(host) % 2600) / 10.0 + 80.0;
}

RGBColor accent(std::string_view host, const TerminalTheme& theme) {
    RGBColor base =
        theme.isDark ? RGBColor::fromHSL(hue(host), 0.72, 0.66) : RGBColor::fromHSL(hue(host), 0.78, 0.40);
    return readable(base, theme);
}

RGBColor readable(RGBColor colour, const TerminalTheme& theme) {
    constexpr int maximumSteps = 20;
    RGBColor reference = theme.chromeBackground();
    RGBColor target = theme.isDark ? RGBColor::white : RGBColor::black;
    double required = theme.isHighContrast ? 4.5 : minimumContrast;

    RGBColor candidate = colour;
    // A colour with enough contrast already comes back unchanged; step 20 mixes by 1.0, which is
    // plain white or black.
    for (int step = 1; step <= maximumSteps && candidate.contrastRatio(reference) < required; ++step) {
        // Always from the given colour, so rounding never accumulates across steps.
        candidate = colour.mixed(target, step * 0.05);
    }
    return candidate;
}

} // namespace ravlen::AccentEngine
