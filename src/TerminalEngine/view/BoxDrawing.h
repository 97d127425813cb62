#pragma once
// Box-drawing (U+2500-U+257F) and block characters (U+2580-U+259F) drawn as shapes that fill their cell, so
// lines join across cells and blocks tile without the gaps and overhangs of font glyphs.

#include <QColor>
#include <QRect>

class QPainter;

namespace ravlen::boxdrawing {

constexpr bool handles(char32_t codepoint) {
    return codepoint >= 0x2500 && codepoint <= 0x259F;
}

// Draws `codepoint` (for which handles() is true) into `cell`; `lightThickness` is the width of a light line.
void draw(QPainter& painter, const QRect& cell, char32_t codepoint, const QColor& colour, int lightThickness);

} // namespace ravlen::boxdrawing
