/*
 * Turns the stored settings and a theme into the one TerminalAppearance value that a view applies:
 * colours are converted, enums translated, the scrollback bounded and the font looked up. The
 * lookup tries the name as an exact face, then as a family, and ends at the system monospaced
 * font, so an uninstalled font still yields one to draw with. The list of fixed-pitch families
 * puts that system font first.
 */
#include "TerminalCore/SessionAppearance.h"

#include "TerminalEngine/Terminal.h"

#include <QFontDatabase>
#include <QFontInfo>

#include <algorithm>
#include <cmath>

namespace ravlen::SessionAppearance {
namespace {

constexpr double highContrastRatio = 4.5;

int pixelSizeOf(double size) {
    // NaN and infinity have no usable rounded value, so they get a fixed size. Finite sizes are
    // rounded and then held to 1 to 1000: 12.5 gives 13, 0.2 gives 1 and 5000 gives 1000.
    if (!std::isfinite(size))
        return 13;
    return static_cast<int>(std::clamp(std::lround(size), 1L, 1000L));
}

vt::CursorShape cursorShapeOf(CursorShape shape) {
    switch (shape) {
    case CursorShape::block:
        return vt::CursorShape::block;
    case CursorShape::underline:
        return vt::CursorShape::underline;
    case CursorShape::bar:
        return vt::CursorShape::bar;
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so a
    // compiler can warn when a new shape is not handled; bellStyleOf is built the same way.
    return vt::CursorShape::block;
}

BellStyle bellStyleOf(BellMode mode) {
    switch (mode) {
    case BellMode::off:
        return BellStyle::none;
    case BellMode::sound:
        return BellStyle::sound;
    case BellMode::visual:
        return BellStyle::visual;
    case BellMode::both:
        return BellStyle::soundAndVisual;
    }
    return BellStyle::visual;
}

// A face named "Family Style" ("DejaVu Sans Mono Bold"), as font names are written.
std::optional<QFont> faceNamed(const QString& name, int pixelSize) {
    for (const QString& family : QFontDatabase::families()) {
        if (!name.startsWith(family))
            continue;
        for (const QString& style : QFontDatabase::styles(family)) {
            // The prefix test alone is not enough, as one family name can begin another: "DejaVu
            // Sans" is also a prefix of "DejaVu Sans Mono Bold". Only family, space and style
            // together must equal the name; otherwise the search goes on.
            if (family + QLatin1Char(' ') + style != name)
                continue;
            QFont face = QFontDatabase::font(family, style, pixelSize);
            // QFontDatabase::font takes its size in points, so the size is set again here in
            // pixels.
            face.setPixelSize(pixelSize);
            return face;
        }
    }
    return std::nullopt;
}

std::optional<QFont> familyRegular(const QString& family, int pixelSize) {
    if (!QFontDatabase::hasFamily(family))
        return std::nullopt;
    QFont regular(family);
    regular.setWeight(QFont::Normal);
    regular.setStyle(QFont::StyleNormal);
    regular.setPixelSize(pixelSize);
    // QFont substitutes silently; only a font that really is that family counts.
    if (QFontInfo(regular).family().compare(family, Qt::CaseInsensitive) != 0)
        return std::nullopt;
    return regular;
}

} // namespace

QFont systemMonospacedFont(double size) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setFamily(QString::fromUtf8(systemFontName.data(), static_cast<int>(systemFontName.size())));
    // If the named family is not installed, the hint steers Qt towards a fixed-width substitute.
    font.setStyleHint(QFont::Monospace);
    font.setWeight(QFont::Normal);
    font.setStyle(QFont::StyleNormal);
    font.setPixelSize(pixelSizeOf(size));
    return font;
}

QFont font(std::string_view name, double size) {
    // An empty name and both system font names go straight to the default, without a search among
    // the installed families.
    if (name.empty() || name == systemFontName || name == legacySystemFontName)
        return systemMonospacedFont(size);
    const QString text = QString::fromUtf8(name.data(), static_cast<int>(name.size()));
    const int pixelSize = pixelSizeOf(size);
    // The face goes first because a name such as "DejaVu Sans Mono Bold" carries a style that the
    // family lookup would set back to normal. A bare family name has no style after it, so it
    // normally falls through to the next step.
    if (std::optional<QFont> face = faceNamed(text, pixelSize))
        return *face;
    if (std::optional<QFont> regular = familyRegular(text, pixelSize))
        return *regular;
    return systemMonospacedFont(size);
}

QStringList monospacedFontFamilies() {
    const QString systemName =
        QString::fromUtf8(systemFontName.data(), static_cast<int>(systemFontName.size()));
    QStringList families;
    for (const QString& family : QFontDatabase::families()) {
        // The system name is skipped here because it is put in front after sorting; it stays first
        // whatever the alphabet says, and appears once.
        if (family.startsWith(QLatin1Char('.')) || family == systemName)
            continue;
        if (QFontDatabase::isFixedPitch(family))
            families.append(family);
    }
    std::sort(families.begin(), families.end());
    families.removeDuplicates();
    families.prepend(systemName);
    return families;
}

QColor color(RGBColor colour) {
    return QColor::fromRgb(colour.red, colour.green, colour.blue);
}

TerminalAppearance make(const AppSettings& settings, const TerminalTheme& theme) {
    TerminalAppearance appearance;
    appearance.font = font(settings.fontName, settings.fontSize);
    // The bound comes from the appearance, so the theme must hold at least as many ANSI colours.
    for (std::size_t i = 0; i < appearance.ansi.size(); ++i)
        appearance.ansi[i] = color(theme.ansi[i]);
    appearance.background = color(theme.background);
    appearance.foreground = color(theme.foreground);
    appearance.cursor = color(theme.cursor);
    appearance.selection = color(theme.selection);
    appearance.backgroundOpacity = settings.backgroundOpacity;
    // A contrast ratio of 1.0 is the lowest two colours can have, so ordinary themes ask for no
    // adjustment.
    appearance.minimumContrastRatio = theme.isHighContrast ? highContrastRatio : 1.0;
    appearance.cursorStyle = {cursorShapeOf(settings.cursorShape), settings.cursorBlink};
    appearance.altSendsEscape = settings.optionAsMeta;
    appearance.mouseReporting = settings.mouseReporting;
    appearance.bell = bellStyleOf(settings.bell);
    // Clamped in 64 bits before narrowing to int, so a huge stored count ends at the engine's
    // maximum instead of changing value in the cast; a negative one becomes 0.
    appearance.scrollbackLines =
        static_cast<int>(std::clamp<std::int64_t>(settings.scrollbackLines, 0, vt::maxScrollbackLines));
    appearance.useGpuRenderer = settings.useMetalRenderer;
    return appearance;
}

} // namespace ravlen::SessionAppearance
