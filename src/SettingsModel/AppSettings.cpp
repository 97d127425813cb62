#include "SettingsModel/AppSettings.h"

#include <algorithm>
#include <unordered_set>

namespace ravlen {

namespace {

constexpr std::size_t maximumToolbarItems = 12;

// The name older settings files use for the system's monospaced font.
constexpr std::string_view legacySystemFontName = "SF Mono";

bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

} // namespace

const std::vector<std::string>& AppSettings::defaultToolbarItems() {
    static const std::vector<std::string> items{"splitRight", "splitDown", "commandPalette",
                                                "toggleAssistant"};
    return items;
}

void AppSettings::sanitize() {
    fontSize = std::min(std::max(fontSize, 6.0), 72.0);
    scrollbackLines = std::clamp<std::int64_t>(scrollbackLines, 0, 1'000'000);
    backgroundOpacity = std::min(std::max(backgroundOpacity, 0.3), 1.0);
    quickTerminalHeightFraction = std::min(std::max(quickTerminalHeightFraction, 0.2), 1.0);
    longCommandSeconds = std::clamp<std::int64_t>(longCommandSeconds, 1, 86'400);

    // Whether the theme found is dark or light plays no part: a light theme may serve the dark appearance.
    if (!ThemeCatalog::theme(darkThemeID)) {
        darkThemeID = ThemeCatalog::defaultDarkID;
    }
    if (!ThemeCatalog::theme(lightThemeID)) {
        lightThemeID = ThemeCatalog::defaultLightID;
    }

    // Identifiers are not checked against the action catalogue: a newer version's actions survive.
    std::unordered_set<std::string> seen;
    std::vector<std::string> uniqueItems;
    for (std::string& item : toolbarItems) {
        if (seen.insert(item).second) {
            uniqueItems.push_back(std::move(item));
        }
    }
    if (uniqueItems.size() > maximumToolbarItems) {
        uniqueItems.resize(maximumToolbarItems);
    }
    toolbarItems = std::move(uniqueItems);

    // Other names stay exactly as written, surrounding spaces included.
    if (isBlank(fontName) || fontName == legacySystemFontName) {
        fontName = systemMonospacedFontName;
    }
}

TerminalTheme AppSettings::resolvedTheme(bool systemIsDark, bool increaseContrast) const {
    bool dark = appearance == AppearanceMode::dark || (appearance == AppearanceMode::system && systemIsDark);
    if (increaseContrast) {
        return dark ? ThemeCatalog::highContrastDark() : ThemeCatalog::highContrastLight();
    }
    if (dark) {
        return ThemeCatalog::theme(darkThemeID).value_or(ThemeCatalog::graphite());
    }
    return ThemeCatalog::theme(lightThemeID).value_or(ThemeCatalog::daylight());
}

} // namespace ravlen
