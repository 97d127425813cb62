#pragma once
// Draws view rows: backgrounds in runs, text as cached glyph images blended into the terminal image (or glyph
// runs grouped by font and colour on other paint devices), box-drawing and block characters as shapes, then
// underlines, strike-through and overlines.

#include "TerminalEngine/Color.h"
#include "TerminalEngine/view/CellMetrics.h"
#include "TerminalEngine/view/ColorContrast.h"
#include "TerminalEngine/view/GlyphCache.h"
#include "TerminalEngine/view/GlyphSprites.h"
#include "TerminalEngine/view/RowSnapshot.h"

#include <QColor>
#include <QDeadlineTimer>
#include <QFont>

#include <memory>

class QPainter;

namespace ravlen {

struct CellCluster;

// The colours a row is drawn with, beyond the engine's palette.
struct RenderColors {
    vt::Palette palette;
    double backgroundOpacity = 1.0; // applies to the default background only
    bool reverseVideo = false;      // DECSCNM: default foreground and background swapped
    QRgb searchMatchBackground = qRgb(0xFF, 0xC8, 0x00);
    QRgb searchMatchForeground = qRgb(0x00, 0x00, 0x00);
    bool operator==(const RenderColors&) const = default;

    QRgb defaultBackground() const; // with the opacity applied
    QRgb defaultForeground() const;
};

// Where a renderer keeps its glyphs: in the caches every renderer of the same font shares (views), or in
// its own (to measure or test what meeting glyphs for the first time costs).
enum class GlyphCaches { shared, own };

class RowRenderer {
public:
    explicit RowRenderer(const QFont& font, GlyphCaches caches = GlyphCaches::shared);

    const CellMetrics& metrics() const { return metrics_; }
    const QFont& font() const { return font_; }
    GlyphCache& glyphs() { return *glyphs_; }

    void setColors(const RenderColors& colors);
    const RenderColors& colors() const { return colors_; }
    void setMinimumContrastRatio(double ratio) { contrast_.setMinimumRatio(ratio); }
    double minimumContrastRatio() const { return contrast_.minimumRatio(); }

    // Draws `row` with its top at `y`, covering exactly columns * cell width (the painter should clip).
    // Returns false when it left out glyphs not yet rasterised because the frame's glyph time ran out:
    // draw the row again in the next frame.
    bool drawRow(QPainter& painter, const RowSnapshot& row, int y);

    // Glyphs met for the first time (looked up and rasterised) are made until `deadline`, and at least
    // one a frame; past it, their cells show only their background until a later frame. Forever by default.
    void startFrame(QDeadlineTimer deadline);

    // The colours a cell is drawn with (after inverse, dim, selection, search match and contrast).
    struct CellColors {
        QRgb foreground = 0;
        QRgb background = 0;
        bool operator==(const CellColors&) const = default;
    };
    CellColors colorsOf(const RowSnapshot& row, int column);

    // Draws one cell's character in `colour` (the block cursor redraws the character under it).
    void drawCellText(QPainter& painter, const RowSnapshot& row, int column, int y, QRgb colour);

private:
    bool drawText(QPainter& painter, const RowSnapshot& row, int y, const std::vector<CellColors>& colours);
    // Paints a cluster shaped by Qt over its cells, straight through the painter.
    void drawCluster(QPainter& painter, const CellCluster& cluster, GlyphCache::Face face, int column, int y,
                     QRgb colour);
    void narrowGlyphs(QPainter& painter, int x) const;
    // Whether a glyph not yet made may be made now (counting it as made).
    bool mayMakeGlyph();
    void drawDecorations(QPainter& painter, const RowSnapshot& row, int y,
                         const std::vector<CellColors>& colours);
    void drawUnderline(QPainter& painter, vt::UnderlineStyle style, int x, int y, int width, QRgb colour);
    // Replaces the pixels of a logical rectangle: written directly into the terminal image, else painted.
    void fill(QPainter& painter, const QRect& area, QRgb colour);

    // The sprites for the scale of the image last drawn into.
    void useSpritesFor(qreal devicePixelRatio);

    QFont font_;
    CellMetrics metrics_;
    GlyphCaches caches_;
    std::shared_ptr<GlyphCache> glyphs_;
    std::shared_ptr<GlyphSprites> sprites_;
    QImage* target_ = nullptr; // the image drawRow() paints into, when it paints into one
    QDeadlineTimer glyphDeadline_{QDeadlineTimer::Forever};
    int glyphsMadeThisFrame_ = 0;
    RenderColors colors_;
    contrast::AdjustmentCache contrast_;
};

} // namespace ravlen
