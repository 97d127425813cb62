#pragma once
// Glyphs rasterised once per font face and display scale, then blended straight into the terminal image.
//
// A dense screen has a colour change every cell or two; drawing it as glyph runs costs a QPainter state change
// and a run per colour, which is most of a frame. A cell's glyph is the same few hundred pixels every time, so
// it is drawn once into a coverage mask and afterwards only blended, in its colour, where it belongs.

#include "TerminalEngine/view/CellMetrics.h"
#include "TerminalEngine/view/GlyphCache.h"

#include <QHash>
#include <QImage>

namespace ravlen {

class GlyphSprites {
public:
    GlyphSprites(const CellMetrics& metrics, qreal devicePixelRatio);

    qreal devicePixelRatio() const { return ratio_; }

    // Blends `glyph` (drawn `cellsWide` cells wide) in `colour` into `target` (premultiplied ARGB) with the
    // cell's top-left corner at (x, y) in logical pixels, clipped to `clip` in device pixels. Colour glyphs
    // (emoji) keep their own colours.
    void draw(QImage& target, GlyphCache& glyphs, GlyphCache::Glyph glyph, int cellsWide, int x, int y, QRgb colour,
              const QRect& clip);

private:
    struct Sprite {
        QImage image;   // Format_Alpha8 coverage, or premultiplied ARGB for colour glyphs, trimmed to the ink
        QPoint offset;  // of the trimmed image from the padded cell box, in device pixels
        bool colour = false;
        bool empty = true; // nothing to draw (a blank glyph)
    };
    const Sprite& sprite(GlyphCache& glyphs, GlyphCache::Glyph glyph, int cellsWide);

    CellMetrics metrics_;
    qreal ratio_;
    int padding_;             // logical pixels each side of the cell a glyph may overhang into (italics)
    QHash<quint64, Sprite> sprites_;
};

} // namespace ravlen
