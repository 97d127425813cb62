/*
 * Turns a table of packed hexadecimal colours into complete themes and hands them out by name, by
 * id or as a whole list. The first call that reaches all() builds the list; later calls share the
 * same vector, and a named accessor returns a reference to a fixed position in it. The order in
 * buildCatalog is therefore a contract: it is the menu order and also what ties an accessor to its
 * theme. Lookup by id scans the same list but returns a copy.
 */
#include "DesignSystem/ThemeCatalog.h"

#include <cstdint>

namespace ravlen::ThemeCatalog {

namespace {

// Shifts one colour part at a time into the low eight bits and cuts off the rest. For 0x14161B the
// first part is 0x14, the second is 0x1416 cut to 0x16, and the third is 0x1B.
constexpr RGBColor rgb(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value)};
}

struct ThemeColours {
    // The catalog fills these by position, so their order matters: exchanging cursor and selection
    // here would still compile but swap the two colours in the themes.
    std::uint32_t background, foreground, cursor, selection, accent;
    // A row with fewer than sixteen values would still compile, with the remaining entries set to
    // 0; a longer one would not compile.
    std::array<std::uint32_t, 16> ansi;
};

TerminalTheme makeTheme(std::string_view id, std::string_view name, bool isDark, bool isHighContrast,
                        const ThemeColours& colours) {
    TerminalTheme theme;
    // Copies the text into the theme's own strings, so the views need not outlive the call.
    theme.id = id;
    theme.name = name;
    theme.isDark = isDark;
    theme.isHighContrast = isHighContrast;
    theme.background = rgb(colours.background);
    theme.foreground = rgb(colours.foreground);
    theme.cursor = rgb(colours.cursor);
    theme.selection = rgb(colours.selection);
    theme.accent = rgb(colours.accent);
    for (std::size_t index = 0; index < theme.ansi.size(); ++index) {
        theme.ansi[index] = rgb(colours.ansi[index]);
    }
    return theme;
}

// A theme inserted before the end shifts the positions after it, and the accessors that use those
// positions must change with it. Ids should stay distinct, since lookup stops at the first match.
std::vector<TerminalTheme> buildCatalog() {
    // In the light themes index 0 and index 15 both equal the foreground.
    return {
        makeTheme("rav-graphite", "Rav Graphite", true, false,
                  {0x14161B,
                   0xD7DCE5,
                   0x5CC8FF,
                   0x2B4466,
                   0x4C8DFF,
                   {0x1D2027, 0xF0707A, 0x7FD88F, 0xE8C46A, 0x6FA8FF, 0xB48CFF, 0x56D4DD, 0xC5CBD6, 0x5B6370,
                    0xFF8F97, 0x9CEBAA, 0xF5D88A, 0x93C0FF, 0xCBAEFF, 0x7FE6ED, 0xF4F6FA}}),
        makeTheme("rav-midnight", "Rav Midnight", true, false,
                  {0x0B0D14,
                   0xCDD3E4,
                   0x9B7BFF,
                   0x2A2752,
                   0x8B6CFF,
                   {0x161927, 0xF2687E, 0x6FD3A0, 0xE6B866, 0x6C9BFF, 0xA587FF, 0x4FCBE0, 0xB9C0D4, 0x525A72,
                    0xFF8A9C, 0x8FE6BA, 0xF3CF8C, 0x94B6FF, 0xC2ABFF, 0x7CE0EF, 0xEEF1F9}}),
        makeTheme("rav-aurora", "Rav Aurora", true, false,
                  {0x0E1117,
                   0xDDE3EE,
                   0x7CE0C3,
                   0x23405C,
                   0x4FD1C5,
                   {0x1A1E27, 0xF2707C, 0x7BDCA0, 0xE9C46A, 0x74A9FF, 0xB892FF, 0x5AD6E0, 0xC8CEDA, 0x5D6675,
                    0xFF929B, 0x9BEDB6, 0xF6DA8E, 0x98C2FF, 0xCFB3FF, 0x84E8EF, 0xF5F7FB}}),
        makeTheme("rav-daylight", "Rav Daylight", false, false,
                  {0xFBFBFD,
                   0x20242C,
                   0x1F6FEB,
                   0xCFE0FF,
                   0x1F6FEB,
                   {0x20242C, 0xC2283A, 0x17803D, 0x946200, 0x1B5FCC, 0x7A3FD1, 0x0B7A86, 0x6E7683, 0x4B525E,
                    0xA61B2D, 0x0F6A31, 0x7A5000, 0x144FB0, 0x6630B8, 0x086670, 0x20242C}}),
        makeTheme("rav-paper", "Rav Paper", false, false,
                  {0xF4EFE6,
                   0x2B2722,
                   0xB4541A,
                   0xE3D5BD,
                   0xB4541A,
                   {0x2B2722, 0xB3261E, 0x3C6E1F, 0x8A5A00, 0x2456A6, 0x7B3C9A, 0x1A6F73, 0x6F675C, 0x544D43,
                    0x981B14, 0x2F5A17, 0x704800, 0x1B468C, 0x662F82, 0x125B5F, 0x2B2722}}),
        makeTheme("rav-porcelain", "Rav Porcelain", false, false,
                  {0xF7F8FA,
                   0x1C2129,
                   0x0E7C86,
                   0xCDE7EA,
                   0x0E7C86,
                   {0x1C2129, 0xBF2638, 0x157A3A, 0x8C5D00, 0x1A5BC4, 0x763CCB, 0x0A7480, 0x6A7280, 0x48505C,
                    0xA31A2C, 0x0E652F, 0x744C00, 0x134CA9, 0x622EB2, 0x07616B, 0x1C2129}}),
        makeTheme("rav-contrast-dark", "High Contrast Dark", true, true,
                  {0x000000,
                   0xFFFFFF,
                   0xFFFF00,
                   0x0050C8,
                   0x66B2FF,
                   {0x000000, 0xFF6B6B, 0x5CFF7A, 0xFFE95C, 0x7AB8FF, 0xE08CFF, 0x5CF2FF, 0xE6E6E6, 0x9A9A9A,
                    0xFF9C9C, 0x9CFFB0, 0xFFF39C, 0xB0D6FF, 0xEDBBFF, 0xA6F8FF, 0xFFFFFF}}),
        makeTheme("rav-contrast-light", "High Contrast Light", false, true,
                  {0xFFFFFF,
                   0x000000,
                   0x0000C8,
                   0xA8CCFF,
                   0x0040C0,
                   {0x000000, 0xA00000, 0x005A00, 0x5C4300, 0x0030B0, 0x6A0096, 0x004F57, 0x4A4A4A, 0x303030,
                    0x7A0000, 0x004300, 0x463300, 0x002488, 0x500072, 0x003A40, 0x000000}}),
    };
}

} // namespace

const std::vector<TerminalTheme>& all() {
    // The vector is const and lives until the program's statics are destroyed, so references into
    // it stay valid while callers run.
    static const std::vector<TerminalTheme> catalog = buildCatalog();
    return catalog;
}

// Position 0 holds the id that defaultDarkID names. The index is not range-checked here or in the
// accessors below.
const TerminalTheme& graphite() {
    return all()[0];
}
const TerminalTheme& midnight() {
    return all()[1];
}
const TerminalTheme& aurora() {
    return all()[2];
}
// Position 3 holds the id that defaultLightID names, and is the first light theme in the list.
const TerminalTheme& daylight() {
    return all()[3];
}
const TerminalTheme& paper() {
    return all()[4];
}
const TerminalTheme& porcelain() {
    return all()[5];
}
// Has isHighContrast set, so the derived colours take their high-contrast branch: separator()
// mixes with 0.60 instead of 0.16.
const TerminalTheme& highContrastDark() {
    return all()[6];
}
// Uses the last position, so removing any catalog entry would make this read past the end.
const TerminalTheme& highContrastLight() {
    return all()[7];
}

// The caller owns the returned copy and can change it without touching the catalog. An unknown id
// gives nullopt, not a default theme.
std::optional<TerminalTheme> theme(std::string_view id) {
    for (const TerminalTheme& candidate : all()) {
        if (candidate.id == id) {
            return candidate;
        }
    }
    return std::nullopt;
}

} // namespace ravlen::ThemeCatalog
