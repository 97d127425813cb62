#pragma once
// Glyphs rasterised once per font face and display scale, then blended straight into the terminal image.
//
// A dense screen has a colour change every cell or two; drawing it as glyph runs costs a QPainter state
// change and a run per colour, which is most of a frame. A cell's glyph is the same few hundred pixels every
// time, so it is drawn once into a coverage mask and afterwards only blended, in its colour, where it
// belongs. The sprites do not depend on colours, so every view of the same font and scale shares them.

#include "TerminalEngine/view/CellMetrics.h"
#include "TerminalEngine/view/GlyphCache.h"
#include "TerminalEngine/view/RecentCache.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace ravlen {

class GlyphSprites {
public:
    GlyphSprites(std::shared_ptr<GlyphCache> glyphs, const CellMetrics& metrics, qreal devicePixelRatio);

    // The sprites of the glyphs of `glyphs` at this scale that every renderer shares (GUI thread only, as
    // every view): each glyph is rasterised once however many views show it.
    static std::shared_ptr<GlyphSprites> shared(const std::shared_ptr<GlyphCache>& glyphs,
                                                const CellMetrics& metrics, qreal devicePixelRatio);

    qreal devicePixelRatio() const { return ratio_; }

    struct Sprite {
        QImage image;  // Format_Alpha8 coverage, or premultiplied ARGB for colour glyphs, trimmed to the ink
        QPoint offset; // of the trimmed image from the padded cell box, in device pixels
        bool colour = false;
        bool empty = true; // nothing to draw (a blank glyph)
    };

    // The sprite of `glyph` drawn `cellsWide` cells wide when it is rasterised already (drawing it then
    // costs only the blend), null otherwise. It stays valid until the next call.
    const Sprite* find(GlyphCache::Glyph glyph, int cellsWide);
    // The same for a cluster (a character with marks, an emoji sequence) drawn `cellsWide` cells wide.
    const Sprite* findCluster(GlyphCache::Face face, std::u32string_view cluster, int cellsWide);
    // Rasterises the sprite find() did not have and keeps it.
    const Sprite& make(GlyphCache::Glyph glyph, int cellsWide);
    // The same for a cluster, shaped by Qt as one run; an emoji comes from the emoji font.
    const Sprite& makeCluster(GlyphCache::Face face, std::u32string_view cluster, int cellsWide, bool emoji);

    // Draws `cluster` shaped as one run into the cells at `cellBox` (logical pixels, the cell's top edge at
    // `cellBox.top()`): text on the font's baseline from the left edge; an emoji scaled down to fit the
    // box where it is larger and centred in it.
    static void paintCluster(QPainter& painter, const QFont& font, const QString& cluster,
                             const QRectF& cellBox, qreal baseline, bool emoji);

    // Blends `sprite` in `colour` into `target` (premultiplied ARGB) with the cell's top-left corner at
    // (x, y) in logical pixels, clipped to `clip` in device pixels. Colour glyphs (emoji) keep their own
    // colours.
    void draw(QImage& target, const Sprite& sprite, int x, int y, QRgb colour, const QRect& clip) const;

private:
    static quint64 keyOf(GlyphCache::Glyph glyph, int cellsWide);
    // The cluster's key, built in clusterKey_ so that looking one up allocates nothing.
    const std::u32string& clusterKeyOf(GlyphCache::Face face, std::u32string_view cluster, int cellsWide);
    Sprite rasterise(int cellsWide, const std::function<void(QPainter&)>& drawInWhite) const;

    std::shared_ptr<GlyphCache> glyphs_;
    CellMetrics metrics_;
    qreal ratio_;
    int padding_; // logical pixels each side of the cell a glyph may overhang into (italics)
    RecentCache<quint64, Sprite> sprites_;
    RecentCache<std::u32string, Sprite> clusters_;
    std::u32string clusterKey_;
};

} // namespace ravlen
