#pragma once
// How the settings record and the colour theme map onto a terminal view: font, colours, cursor, keyboard
// and mouse behaviour, bell, scrollback and renderer. Also the terminal font helpers the settings window
// and the cell-size measurement share.

#include "DesignSystem/RGBColor.h"
#include "DesignSystem/TerminalTheme.h"
#include "SettingsModel/AppSettings.h"
#include "TerminalEngine/Modes.h"
#include "TerminalEngine/view/BellStyle.h"

#include <QColor>
#include <QFont>
#include <QStringList>

#include <array>
#include <string_view>

namespace ravlen {

struct TerminalAppearance {
    QFont font;
    std::array<QColor, 16> ansi;
    QColor background;
    QColor foreground;
    QColor cursor;
    QColor selection;
    double backgroundOpacity = 1.0;
    double minimumContrastRatio = 1.0;
    vt::CursorStyle cursorStyle;
    bool altSendsEscape = true;
    bool mouseReporting = true;
    BellStyle bell = BellStyle::visual;
    int scrollbackLines = 0;
    bool useGpuRenderer = false;

    bool operator==(const TerminalAppearance&) const = default;
};

namespace SessionAppearance {

// The name that stands for the system's monospaced font, and the one older settings stored for it.
inline constexpr std::string_view systemFontName = systemMonospacedFontName;
inline constexpr std::string_view legacySystemFontName = "SF Mono";

TerminalAppearance make(const AppSettings& settings, const TerminalTheme& theme);

// The system's monospaced font for an empty name or the system font's name; else the face with exactly
// that name, else the family's regular face, else the system's monospaced font. A size of N points is
// N logical pixels.
QFont font(std::string_view name, double size);
QFont systemMonospacedFont(double size);

// "Monospace" first, then every fixed-pitch family sorted by plain string comparison.
QStringList monospacedFontFamilies();

// sRGB, alpha 1: 8-bit channels widen to 16 bits as c x 257.
QColor color(RGBColor colour);

} // namespace SessionAppearance
} // namespace ravlen
