#pragma once
// A colour theme for the terminal and the window chrome around it.

#include "DesignSystem/RGBColor.h"
#include "Support/Json.h"

#include <array>
#include <cstddef>
#include <string>

namespace ravlen {

struct TerminalTheme {
    // Indexes 0-7 the normal colours, 8-15 the bright ones, each in the order black, red, green,
    // yellow, blue, magenta, cyan, white. A fixed-size array keeps the "exactly sixteen" invariant.
    using AnsiColors = std::array<RGBColor, 16>;

    std::string id;
    std::string name;
    bool isDark = false;
    bool isHighContrast = false;
    RGBColor background;
    RGBColor foreground;
    RGBColor cursor;
    RGBColor selection;
    RGBColor accent;
    AnsiColors ansi{};

    // Chrome colours derived from the theme, computed on demand.
    RGBColor chromeBackground() const;
    RGBColor separator() const;
    RGBColor secondaryText() const;
    RGBColor elevatedSurface() const;
    // A high-contrast theme is never tinted: it returns `chromeBackground()` for every accent and amount.
    RGBColor tintedChrome(RGBColor accentColor, double amount) const;

    // One object with the ten fields as keys; reading needs all ten and exactly sixteen `ansi` colours.
    json::Json toJson() const;
    static json::JsonResult<TerminalTheme> fromJson(const json::Json& value);

    bool operator==(const TerminalTheme&) const = default;
};

} // namespace ravlen

template <> struct std::hash<ravlen::TerminalTheme> {
    std::size_t operator()(const ravlen::TerminalTheme& theme) const noexcept;
};
