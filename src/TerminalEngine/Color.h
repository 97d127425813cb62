#pragma once
// Colours as cells store them (four bytes: a kind and its payload) and the palette that resolves them.

#include <array>
#include <cstdint>

namespace ravlen::vt {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const Rgb&) const = default;
};

// A cell colour: the terminal's default, one of the 256 indexed colours (0-15 are the themed ANSI
// colours), or a 24-bit colour. Packed into 32 bits so a cell stays small.
class Color {
public:
    enum class Kind : std::uint8_t { defaultColor = 0, indexed = 1, rgb = 2 };

    constexpr Color() = default;
    static constexpr Color indexed(std::uint8_t index) { return Color((1u << 24) | index); }
    static constexpr Color rgb(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
        return Color((2u << 24) | (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | blue);
    }

    constexpr Kind kind() const { return Kind(bits_ >> 24); }
    constexpr bool isDefault() const { return bits_ == 0; }
    constexpr std::uint8_t index() const { return std::uint8_t(bits_ & 0xFF); } // for `indexed`
    constexpr Rgb rgbValue() const {                                            // for `rgb`
        return {std::uint8_t(bits_ >> 16), std::uint8_t(bits_ >> 8), std::uint8_t(bits_)};
    }
    constexpr std::uint32_t bits() const { return bits_; }
    static constexpr Color fromBits(std::uint32_t bits) { return Color(bits); }

    bool operator==(const Color&) const = default;

private:
    constexpr explicit Color(std::uint32_t bits) : bits_(bits) {}
    std::uint32_t bits_ = 0;
};

// The colours a theme gives the terminal. The 256-colour cube and grey ramp are the standard ones.
struct Palette {
    std::array<Rgb, 16> ansi = {{{0, 0, 0},
                                 {205, 49, 49},
                                 {13, 188, 121},
                                 {229, 229, 16},
                                 {36, 114, 200},
                                 {188, 63, 188},
                                 {17, 168, 205},
                                 {229, 229, 229},
                                 {102, 102, 102},
                                 {241, 76, 76},
                                 {35, 209, 139},
                                 {245, 245, 67},
                                 {59, 142, 234},
                                 {214, 112, 214},
                                 {41, 184, 219},
                                 {255, 255, 255}}};
    Rgb foreground{229, 229, 229};
    Rgb background{30, 30, 30};
    Rgb cursor{229, 229, 229};
    Rgb selection{60, 90, 140};
    bool operator==(const Palette&) const = default;

    // Any indexed colour 0-255 (16-231 the 6x6x6 cube, 232-255 the grey ramp).
    Rgb indexed(std::uint8_t index) const;
    // A cell colour; `fallback` is used for the default kind (the foreground or the background).
    Rgb resolve(Color color, Rgb fallback) const;
};

} // namespace ravlen::vt
