/*
 * Parses, builds, compares and mixes 8-bit colours. Work on fractions is done in doubles and
 * rounded to a channel only at the end, with inputs clamped first so that no result leaves 0 to
 * 255. The JSON form is the hexadecimal text, so reading it back goes through the same parser as
 * any other text.
 */
#include "DesignSystem/RGBColor.h"

#include "Support/UnicodeText.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fmt/format.h>

namespace ravlen {

namespace {

int hexDigitValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    if (digit >= 'a' && digit <= 'f') {
        return digit - 'a' + 10;
    }
    if (digit >= 'A' && digit <= 'F') {
        return digit - 'A' + 10;
    }
    return -1;
}

// Reads six characters as an unsigned hexadecimal number; like the usual unsigned readers it takes
// one leading plus sign, so "+FFFFF" is 0x0FFFFF.
std::optional<std::uint32_t> parseHexNumber(std::string_view digits) {
    if (!digits.empty() && digits.front() == '+') {
        digits.remove_prefix(1);
    }
    if (digits.empty()) {
        return std::nullopt;
    }
    // `fromHex` passes exactly six characters, so the value fits in 24 bits and cannot overflow.
    std::uint32_t value = 0;
    for (char digit : digits) {
        int digitValue = hexDigitValue(digit);
        if (digitValue < 0) {
            return std::nullopt;
        }
        value = value * 16 + static_cast<std::uint32_t>(digitValue);
    }
    return value;
}

// Undoes the sRGB transfer curve, because luminance is a weighted sum of linear light; channels 0
// to 10 fall on the straight part.
double linearChannel(std::uint8_t channel) {
    double fraction = channel / 255.0;
    return fraction <= 0.03928 ? fraction / 12.92 : std::pow((fraction + 0.055) / 1.055, 2.4);
}

// Rounds half away from zero (std::round), then keeps the value inside a channel's range.
std::uint8_t channelFromValue(double value) {
    return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0, 255.0));
}

} // namespace

double clampedFraction(double value) {
    // Written as a negation because every comparison with NaN is false; `value <= 0` would let NaN
    // through.
    if (!(value > 0)) {
        return 0;
    }
    return value > 1 ? 1 : value;
}

std::optional<RGBColor> RGBColor::fromHex(std::string_view text) {
    std::string_view trimmed = unicode::trimmed(text, unicode::isHorizontalWhiteSpace);
    if (!trimmed.empty() && trimmed.front() == '#') {
        trimmed.remove_prefix(1);
    }
    // Any non-ASCII character makes the text fail below whatever its length, so counting bytes
    // instead of characters changes no result.
    std::string digits(trimmed);
    // Doubles each digit, so "1af" becomes "11aaff". A short form with a plus sign fails: "+ab"
    // becomes "++aabb", and only one sign is skipped.
    if (digits.size() == 3) {
        digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
    }
    if (digits.size() != 6) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> value = parseHexNumber(digits);
    if (!value) {
        return std::nullopt;
    }
    return RGBColor{static_cast<std::uint8_t>((*value >> 16) & 0xFF),
                    static_cast<std::uint8_t>((*value >> 8) & 0xFF),
                    static_cast<std::uint8_t>(*value & 0xFF)};
}

RGBColor RGBColor::fromHSL(double hue, double saturation, double lightness) {
    // `fmod` keeps the sign of its input, hence the added turn and the second `fmod`: -30 becomes
    // 330, and 390 becomes 30. An infinite or NaN hue counts as 0.
    double wrappedHue = std::isfinite(hue) ? std::fmod(std::fmod(hue, 360.0) + 360.0, 360.0) : 0.0;
    double s = clampedFraction(saturation);
    double l = clampedFraction(lightness);

    // For hue 210, saturation 0.5 and lightness 0.5: chroma is 0.5, the sector 3.5, `second` 0.25
    // and `match` 0.25. Case 3 gives 0, 0.25, 0.5; adding `match` and scaling gives 64, 128, 191,
    // or #4080BF.
    double chroma = (1 - std::abs(2 * l - 1)) * s;
    double sector = wrappedHue / 60;
    double second = chroma * (1 - std::abs(std::fmod(sector, 2.0) - 1));
    double match = l - chroma / 2;

    std::array<double, 3> rgb{};
    switch (static_cast<int>(sector)) {
    case 0:
        rgb = {chroma, second, 0};
        break;
    case 1:
        rgb = {second, chroma, 0};
        break;
    case 2:
        rgb = {0, chroma, second};
        break;
    case 3:
        rgb = {0, second, chroma};
        break;
    case 4:
        rgb = {second, 0, chroma};
        break;
    // The wrapped hue is below 360, so this is sector 5.
    default:
        rgb = {chroma, 0, second};
        break;
    }
    auto channel = [match](double value) -> std::uint8_t {
        double shifted = value + match;
        return shifted <= 0 ? 0 : channelFromValue(std::min(1.0, shifted) * 255);
    };
    return {channel(rgb[0]), channel(rgb[1]), channel(rgb[2])};
}

std::string RGBColor::hex() const {
    return fmt::format("#{:02X}{:02X}{:02X}", red, green, blue);
}

double RGBColor::relativeLuminance() const {
    return 0.2126 * linearChannel(red) + 0.7152 * linearChannel(green) + 0.0722 * linearChannel(blue);
}

double RGBColor::contrastRatio(RGBColor other) const {
    double first = relativeLuminance();
    double second = other.relativeLuminance();
    // Lighter over darker, so the order of the two colours does not matter. The result runs from 1
    // for equal luminance to 21 for black and white; the 0.05 also keeps the divisor above zero.
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

RGBColor RGBColor::mixed(RGBColor other, double amount) const {
    double t = clampedFraction(amount);
    auto channel = [t](std::uint8_t from, std::uint8_t to) {
        // The subtraction is done in `int`, so moving down works too: from 200 to 100 by 0.25
        // gives 175.
        return channelFromValue(from + (to - from) * t);
    };
    return {channel(red, other.red), channel(green, other.green), channel(blue, other.blue)};
}

json::Json RGBColor::toJson() const {
    return hex();
}

json::JsonResult<RGBColor> RGBColor::fromJson(const json::Json& value) {
    json::JsonResult<std::string> text = json::toText(value);
    // A value that is not text keeps the reader's own error; only text that fails to parse is
    // reported as an invalid colour.
    if (!text) {
        return fail(text.error());
    }
    std::optional<RGBColor> colour = fromHex(*text);
    if (!colour) {
        return fail(json::JsonError{"invalid colour " + *text});
    }
    return *colour;
}

} // namespace ravlen
