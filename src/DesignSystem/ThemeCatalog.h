#pragma once
// The eight built-in themes. Each is built once on first use (thread-safe) and never changes.

#include "DesignSystem/TerminalTheme.h"

#include <optional>
#include <string_view>
#include <vector>

namespace ravlen::ThemeCatalog {

inline constexpr std::string_view defaultDarkID = "rav-graphite";
inline constexpr std::string_view defaultLightID = "rav-daylight";

const TerminalTheme& graphite();
const TerminalTheme& midnight();
const TerminalTheme& aurora();
const TerminalTheme& daylight();
const TerminalTheme& paper();
const TerminalTheme& porcelain();
const TerminalTheme& highContrastDark();
const TerminalTheme& highContrastLight();

// The eight themes in menu order.
const std::vector<TerminalTheme>& all();

// The first theme whose id equals `id` exactly (case matters).
std::optional<TerminalTheme> theme(std::string_view id);

} // namespace ravlen::ThemeCatalog
