/*
 * Builds the kit's fonts at pixel sizes, rounding fractional design points to whole pixels.
 */
#include "Views/Kit/Fonts.h"

#include <QFontDatabase>

#include <algorithm>
#include <cmath>

namespace ravlen::Fonts {

QFont system(double points, QFont::Weight weight) {
    QFont font(QStringLiteral("Sans"));
    font.setStyleHint(QFont::SansSerif);
    // 11.5 becomes 12; 0.3 rounds to 0 and is raised to 1, because Qt needs a pixel size above
    // zero.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
    font.setWeight(weight);
    return font;
}

QFont monospaced(double points, QFont::Weight weight) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points))));
    font.setWeight(weight);
    return font;
}

} // namespace ravlen::Fonts
