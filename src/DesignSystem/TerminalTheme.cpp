/*
 * Derives chrome colours from a theme's own colours and flags, converts a theme to and from JSON,
 * and hashes it. The derived colours are worked out from the current fields at each call, so they
 * follow a change to the theme. Reading stops at the first bad field and returns its error, so a
 * caller never receives a half-filled theme. The writer, the reader and the hash each list the
 * fields by hand, so a new field reaches them only when it is added to each.
 */
#include "DesignSystem/TerminalTheme.h"

#include <functional>
#include <string_view>

namespace ravlen {

RGBColor TerminalTheme::chromeBackground() const {
    return isDark ? background.mixed(RGBColor::white, 0.045) : background.mixed(RGBColor::black, 0.04);
}

RGBColor TerminalTheme::separator() const {
    return background.mixed(foreground, isHighContrast ? 0.60 : 0.16);
}

RGBColor TerminalTheme::secondaryText() const {
    // High contrast is tested first and overrides dark and light: a dark high-contrast theme gets
    // 0.12, not 0.38.
    double amount = isHighContrast ? 0.12 : (isDark ? 0.38 : 0.28);
    return foreground.mixed(background, amount);
}

RGBColor TerminalTheme::elevatedSurface() const {
    return background.mixed(foreground, isHighContrast ? 0.14 : 0.055);
}

RGBColor TerminalTheme::tintedChrome(RGBColor accentColor, double amount) const {
    if (isHighContrast) {
        return chromeBackground();
    }
    return chromeBackground().mixed(accentColor, amount);
}

json::Json TerminalTheme::toJson() const {
    json::Json colours = json::Json::array();
    // Keeps index order, because fromJson assigns the array's entries to slots by position.
    for (const RGBColor& colour : ansi) {
        colours.push_back(colour.toJson());
    }
    return json::Json{{"id", id},
                      {"name", name},
                      {"isDark", isDark},
                      {"isHighContrast", isHighContrast},
                      {"background", background.toJson()},
                      {"foreground", foreground.toJson()},
                      {"cursor", cursor.toJson()},
                      {"selection", selection.toJson()},
                      {"accent", accent.toJson()},
                      {"ansi", colours}};
}

namespace {

json::JsonResult<RGBColor> colourField(const json::Json& object, std::string_view key) {
    // Tests for the key first, so that an absent colour gives an error naming it, such as "missing
    // key cursor".
    if (!json::has(object, key)) {
        return fail(json::JsonError{"missing key " + std::string(key)});
    }
    return RGBColor::fromJson(object.at(std::string(key)));
}

} // namespace

json::JsonResult<TerminalTheme> TerminalTheme::fromJson(const json::Json& value) {
    if (!value.is_object()) {
        return fail(json::JsonError{"a theme must be an object"});
    }
    TerminalTheme theme;
    auto id = json::textField(value, "id");
    auto name = json::textField(value, "name");
    auto isDark = json::boolField(value, "isDark");
    auto isHighContrast = json::boolField(value, "isHighContrast");
    // All four results are read by now, so the order of these tests decides which error is
    // reported: with id and isDark both bad, the caller sees the one for id.
    if (!id) {
        return fail(id.error());
    }
    if (!name) {
        return fail(name.error());
    }
    if (!isDark) {
        return fail(isDark.error());
    }
    if (!isHighContrast) {
        return fail(isHighContrast.error());
    }
    theme.id = *id;
    theme.name = *name;
    theme.isDark = *isDark;
    theme.isHighContrast = *isHighContrast;

    // Pairs a key with the address of its field in the local theme, so that one loop can read and
    // store all five colours.
    struct ColourSlot {
        std::string_view key;
        RGBColor* field;
    };
    for (ColourSlot slot : {ColourSlot{"background", &theme.background},
                            ColourSlot{"foreground", &theme.foreground}, ColourSlot{"cursor", &theme.cursor},
                            ColourSlot{"selection", &theme.selection}, ColourSlot{"accent", &theme.accent}}) {
        auto colour = colourField(value, slot.key);
        if (!colour) {
            return fail(colour.error());
        }
        *slot.field = *colour;
    }

    if (!json::has(value, "ansi")) {
        return fail(json::JsonError{"missing key ansi"});
    }
    const json::Json& colours = value.at("ansi");
    // Must come before the loop, which indexes both arrays alike. Fifteen or seventeen entries
    // fail here rather than being padded or cut.
    if (!colours.is_array() || colours.size() != theme.ansi.size()) {
        return fail(json::JsonError{"ansi must hold exactly sixteen colours"});
    }
    for (std::size_t index = 0; index < theme.ansi.size(); ++index) {
        auto colour = RGBColor::fromJson(colours[index]);
        if (!colour) {
            return fail(colour.error());
        }
        theme.ansi[index] = *colour;
    }
    return theme;
}

} // namespace ravlen

// Feeds in every field the defaulted operator== compares, so equal themes have equal hashes.
std::size_t std::hash<ravlen::TerminalTheme>::operator()(const ravlen::TerminalTheme& theme) const noexcept {
    std::size_t seed = 0;
    auto combine = [&seed](std::size_t value) {
        // Shifting the running seed makes the result depend on order, so two exchanged colours
        // normally change the hash.
        seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
    };
    combine(std::hash<std::string>{}(theme.id));
    combine(std::hash<std::string>{}(theme.name));
    combine(theme.isDark);
    combine(theme.isHighContrast);
    for (ravlen::RGBColor colour :
         {theme.background, theme.foreground, theme.cursor, theme.selection, theme.accent}) {
        combine(std::hash<ravlen::RGBColor>{}(colour));
    }
    combine(theme.ansi.size());
    for (ravlen::RGBColor colour : theme.ansi) {
        combine(std::hash<ravlen::RGBColor>{}(colour));
    }
    return seed;
}
