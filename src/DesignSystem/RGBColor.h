#pragma once
// An 8-bit sRGB colour with its "#RRGGBB" text form, WCAG 2.0 luminance and contrast, mixing and
// construction from hue, saturation and lightness.

#include "Support/Json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen {

struct RGBColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    static const RGBColor white;
    static const RGBColor black;

    // "#abc", "abc", "  #AABBCC\t" and "+FFFFF" are colours; line breaks are not trimmed, so
    // "#1F6FEB\n" is not.
    static std::optional<RGBColor> fromHex(std::string_view text);
    // Hue in degrees (wrapped into 0..<360), saturation and lightness clamped to 0...1.
    static RGBColor fromHSL(double hue, double saturation, double lightness);

    // "#1F6FEB": upper-case hexadecimal, red first.
    std::string hex() const;
    std::string description() const { return hex(); }

    double relativeLuminance() const;
    double contrastRatio(RGBColor other) const;
    // Moves towards `other` by `amount` clamped to 0...1: 0 keeps this colour, 1 gives `other`.
    RGBColor mixed(RGBColor other, double amount) const;

    json::Json toJson() const;
    // Fails with "invalid colour <text>" for a string that is not a colour.
    static json::JsonResult<RGBColor> fromJson(const json::Json& value);

    bool operator==(const RGBColor&) const = default;
};

inline constexpr RGBColor RGBColor::white{255, 255, 255};
inline constexpr RGBColor RGBColor::black{0, 0, 0};

// Clamps a fraction to 0...1; NaN counts as 0 so that no channel is ever computed from it.
double clampedFraction(double value);

} // namespace ravlen

template <> struct std::hash<ravlen::RGBColor> {
    std::size_t operator()(const ravlen::RGBColor& colour) const noexcept {
        return (std::size_t{colour.red} << 16) | (std::size_t{colour.green} << 8) | colour.blue;
    }
};
