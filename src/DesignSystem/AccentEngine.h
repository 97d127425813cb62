#pragma once
// Gives every remote host its own accent colour: stable across runs and machines (FNV-1a of the
// lower-cased name), and readable on the theme's chrome.

#include "DesignSystem/RGBColor.h"
#include "DesignSystem/TerminalTheme.h"

#include <cstdint>
#include <string_view>

namespace ravlen::AccentEngine {

inline constexpr double minimumContrast = 3.0;

// FNV-1a 64 of the host name's lower-cased UTF-8 bytes.
std::uint64_t stableHash(std::string_view host);

// 80.0 to 339.9 degrees: reds, oranges and yellows are left to warnings and errors.
double hue(std::string_view host);

RGBColor accent(std::string_view host, const TerminalTheme& theme);

// Moves `colour` towards white (dark theme) or black (light theme) in 5 % steps until it reaches the
// required contrast against the theme's chrome background; the twentieth step is returned regardless.
RGBColor readable(RGBColor colour, const TerminalTheme& theme);

} // namespace ravlen::AccentEngine
