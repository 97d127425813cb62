/*
 * Turns one row snapshot into pixels: it works out a foreground and background for each column,
 * fills the backgrounds, draws the text over them and the line decorations last. Two routes lead
 * to the pixels. A premultiplied ARGB image is written directly and its ordinary glyphs come from
 * cached sprites, while other devices go through QPainter. drawRow() picks the route by setting
 * target_, which fill() and drawText() then read. On the image route new glyphs are rationed by
 * the deadline given to startFrame(), and a row that had to leave some out is reported as
 * incomplete.
 */
#include "TerminalEngine/view/RowRenderer.h"

#include "TerminalEngine/view/BoxDrawing.h"
#include "TerminalEngine/view/CellClusters.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ravlen {
namespace {

QRgb toQRgb(vt::Rgb colour, int alpha = 255) {
    return qRgba(colour.red, colour.green, colour.blue, alpha);
}

QRgb opaque(QRgb colour) {
    return colour | 0xFF000000u;
}

// Moves each channel the fraction `amount` of the way from `from` to `to`: 0 keeps `from`, 1 gives
// `to`, and 200 towards 0 at 0.4 gives 120. The alpha of both inputs is dropped and the result is
// opaque.
QRgb mixed(QRgb from, QRgb to, double amount) {
    auto channel = [amount](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * amount)); };
    return qRgb(channel(qRed(from), qRed(to)), channel(qGreen(from), qGreen(to)),
                channel(qBlue(from), qBlue(to)));
}

QString toQString(const std::u32string& text) {
    return QString::fromUcs4(text.data(), static_cast<qsizetype>(text.size()));
}

// A cluster that needs Qt's shaping: marks on a character, or an emoji (possibly a joined sequence).
bool needsShaping(const CellCluster& cluster) {
    return cluster.emoji || cluster.text.size() > 1;
}

bool inSpan(const std::optional<vt::ColumnSpan>& span, int column) {
    return span && column >= span->begin && column < span->end;
}

// The column whose cell gives a cell its colours: a wide character's trailer takes its leading cell's.
int colourColumn(const RowSnapshot& row, int column) {
    // The test for column 0 comes first because a trailer there would have no cell to its left to
    // borrow from.
    return column > 0 && (row.cells[column].flags & vt::CellFlag::wideTrailer) ? column - 1 : column;
}

// Whether colorsOf() gives `column` what it gave `basis`: it reads only the pen and the highlights.
bool sameColoursAs(const RowSnapshot& row, int column, int basis) {
    // Both columns are moved to their leading cells first, as colorsOf() does, so the two halves
    // of a wide character compare equal. Anything new that colorsOf() reads from the row must be
    // compared here too, or drawRow() would reuse a wrong colour.
    const int at = colourColumn(row, column);
    const int from = colourColumn(row, basis);
    const vt::Cell& cell = row.cells[at];
    const vt::Cell& other = row.cells[from];
    return cell.foreground == other.foreground && cell.background == other.background &&
           ((cell.flags ^ other.flags) & vt::CellFlag::styleMask) == 0 &&
           inSpan(row.selection, at) == inSpan(row.selection, from) &&
           inSpan(row.searchMatch, at) == inSpan(row.searchMatch, from);
}

// A glyph run being collected: every character of one font face drawn in one colour.
struct PendingRun {
    quint16 font = 0;
    QRgb colour = 0;
    // Filled in step with `positions`: entry n of one list belongs to entry n of the other.
    QList<quint32> indexes;
    QList<QPointF> positions;
};

} // namespace

QRgb RenderColors::defaultBackground() const {
    const vt::Rgb colour = reverseVideo ? palette.foreground : palette.background;
    // The opacity becomes an alpha from 0 to 255, so 0.5 gives 128. The clamp keeps values outside
    // 0 to 1 from spilling into the other channels.
    return toQRgb(colour, std::clamp(static_cast<int>(std::lround(backgroundOpacity * 255)), 0, 255));
}

QRgb RenderColors::defaultForeground() const {
    return toQRgb(reverseVideo ? palette.background : palette.foreground);
}

RowRenderer::RowRenderer(const QFont& font, GlyphCaches caches)
    : font_(font), metrics_(CellMetrics::measure(font)), caches_(caches),
      glyphs_(caches == GlyphCaches::shared ? GlyphCache::shared(font) : std::make_shared<GlyphCache>(font)) {
}

// Sprites are made for one device pixel ratio, so a change of ratio switches to another set. Until
// the first image is drawn sprites_ is null, hence drawText() calls this before it touches
// sprites_.
void RowRenderer::useSpritesFor(qreal devicePixelRatio) {
    if (sprites_ && sprites_->devicePixelRatio() == devicePixelRatio)
        return;
    sprites_ = caches_ == GlyphCaches::shared
                   ? GlyphSprites::shared(glyphs_, metrics_, devicePixelRatio)
                   : std::make_shared<GlyphSprites>(glyphs_, metrics_, devicePixelRatio);
}

void RowRenderer::setColors(const RenderColors& colors) {
    colors_ = colors;
}

// The order of the steps decides which effect wins: pen colours, inverse, dim, selection, search
// match, and contrast last so that it judges the pair really shown.
RowRenderer::CellColors RowRenderer::colorsOf(const RowSnapshot& row, int column) {
    column = colourColumn(row, column);
    const vt::Cell& cell = row.cells[column];
    const vt::Palette& palette = colors_.palette;

    vt::Color foregroundColour = cell.foreground;
    // Bold text in one of the eight basic colours shows in its bright form, as xterm does by default.
    if (cell.bold() && foregroundColour.kind() == vt::Color::Kind::indexed && foregroundColour.index() < 8)
        foregroundColour = vt::Color::indexed(std::uint8_t(foregroundColour.index() + 8));
    const QRgb defaultForeground = colors_.defaultForeground();
    QRgb foreground = foregroundColour.isDefault()
                          ? defaultForeground
                          : toQRgb(palette.resolve(foregroundColour, palette.foreground));
    QRgb background = cell.background.isDefault()
                          ? colors_.defaultBackground()
                          : toQRgb(palette.resolve(cell.background, palette.background));
    // After the swap the foreground may carry the alpha of a translucent default background; the
    // last step of this method makes it opaque again.
    if (cell.inverse())
        std::swap(foreground, background), background = opaque(background);
    // Coming after inverse, this fades the text 40% towards the background it now stands on: white
    // on black goes from 255 to 153.
    if (cell.dim())
        foreground = mixed(foreground, opaque(background), 0.4);
    // A selection replaces only the background and keeps the text colour. A search match comes
    // after it and replaces both, so it wins where the two overlap.
    if (inSpan(row.selection, column))
        background = toQRgb(palette.selection);
    if (inSpan(row.searchMatch, column)) {
        background = colors_.searchMatchBackground;
        foreground = colors_.searchMatchForeground;
    }
    // Contrast is measured as if the background were opaque, but the background returned below
    // keeps its own alpha.
    foreground = opaque(contrast_.adjusted(opaque(foreground), opaque(background)));
    return {foreground, background};
}

void RowRenderer::startFrame(QDeadlineTimer deadline) {
    glyphDeadline_ = deadline;
    glyphsMadeThisFrame_ = 0;
}

// The first request of a frame is granted even when the deadline has passed, so each frame makes
// progress and an incomplete row is finished in the end. A refusal is not counted.
bool RowRenderer::mayMakeGlyph() {
    if (glyphsMadeThisFrame_ > 0 && glyphDeadline_.hasExpired())
        return false;
    ++glyphsMadeThisFrame_;
    return true;
}

bool RowRenderer::drawRow(QPainter& painter, const RowSnapshot& row, int y) {
    // Into the terminal's own image pixels are written directly and glyphs blended from cached masks: a dense
    // screen is thousands of small fills and glyphs, where QPainter's per-call cost dominates.
    QPaintDevice* device = painter.device();
    target_ = device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
    // fill() stores premultiplied 32-bit pixels, so an image in another format has to take the
    // painter route.
    if (target_ && target_->format() != QImage::Format_ARGB32_Premultiplied)
        target_ = nullptr;
    const int cellWidth = metrics_.width;
    const int cellHeight = metrics_.height;
    const int columns = static_cast<int>(row.cells.size());
    std::vector<CellColors> colours(static_cast<std::size_t>(columns));
    // Neighbours of one pen under the same highlights, the usual case, share their colours: worked out once
    // a run.
    int basis = -1;
    for (int column = 0; column < columns; ++column) {
        if (basis >= 0 && sameColoursAs(row, column, basis)) {
            colours[column] = colours[basis];
            continue;
        }
        colours[column] = colorsOf(row, column);
        basis = column;
    }

    // Backgrounds replace what was there (the default one may be translucent), in runs of one colour.
    int start = 0;
    // The loop runs one step past the last column to flush the final run; the bounds test comes
    // first, so colours[columns] is never read. Backgrounds A A B B are filled at column 2 and at
    // column 4. An empty row fills nothing.
    for (int column = 1; column <= columns; ++column) {
        if (column < columns && colours[column].background == colours[start].background)
            continue;
        fill(painter, QRect(start * cellWidth, y, (column - start) * cellWidth, cellHeight),
             colours[start].background);
        start = column;
    }
    const bool complete = drawText(painter, row, y, colours);
    drawDecorations(painter, row, y, colours);
    return complete;
}

// Draws into target_ through sprites when it is set; otherwise it collects plain glyphs into runs
// and paints them at the end. Only the sprite route asks mayMakeGlyph(), so only there can the
// result be false.
bool RowRenderer::drawText(QPainter& painter, const RowSnapshot& row, int y,
                           const std::vector<CellColors>& colours) {
    bool complete = true;
    const int cellWidth = metrics_.width;
    const double baseline = y + metrics_.baseline;
    QImage* image = target_;
    QRect clip;
    if (image) {
        const qreal ratio = image->devicePixelRatio();
        useSpritesFor(ratio);
        // Top and bottom are rounded separately so that neighbouring rows meet without gap or
        // overlap. At ratio 1.25 with rows 17 high, the second row spans pixels 21 to 43 and the
        // third begins at 43.
        const int top = static_cast<int>(std::lround(y * ratio));
        clip =
            QRect(0, top, image->width(), static_cast<int>(std::lround((y + metrics_.height) * ratio)) - top);
    }
    std::vector<PendingRun> runs;
    const int columns = static_cast<int>(row.cells.size());
    for (int column = 0; column < columns; ++column) {
        const vt::Cell& cell = row.cells[column];
        // A cell of width 0 is the trailer of a wide character, which is drawn together with its
        // leading cell.
        if (cell.codepoint == 0 || cell.codepoint == U' ' || cell.width() == 0 || cell.hidden())
            continue;
        const QRgb colour = colours[column].foreground;
        const vt::CellExtra* extra = cell.extra ? row.extraAt(column) : nullptr;
        const GlyphCache::Face face = GlyphCache::faceFor(cell.bold(), cell.italic());
        // Box-drawing characters are kept out of clustering, so they reach the shape drawing
        // further down.
        if (mayBeginCluster(cell, extra) && !boxdrawing::handles(cell.codepoint)) {
            const CellCluster cluster = clusterAt(row, column);
            if (needsShaping(cluster)) {
                const int first = column;
                // The joined cells are drawn with the first: skip them.
                column += cluster.cellsWide - 1;
                if (!image) {
                    drawCluster(painter, cluster, face, first, y, colour);
                    continue;
                }
                // A sprite already made costs nothing from the frame's allowance; only making one
                // asks for permission. The sprite is placed at `first`, because `column` has
                // already moved to the cluster's last cell.
                const GlyphSprites::Sprite* sprite =
                    sprites_->findCluster(face, cluster.text, cluster.cellsWide);
                if (!sprite && mayMakeGlyph())
                    sprite = &sprites_->makeCluster(face, cluster.text, cluster.cellsWide, cluster.emoji);
                if (!sprite) {
                    complete = false;
                    continue;
                }
                sprites_->draw(*image, *sprite, first * cellWidth, y, colour, clip);
                continue;
            }
        }
        // Shapes are drawn through the painter even into an image, and they are neither cached nor
        // counted against the glyph allowance.
        if (boxdrawing::handles(cell.codepoint)) {
            drawCellText(painter, row, column, y, colour);
            continue;
        }
        if (image) {
            const GlyphCache::Glyph* known = glyphs_->find(cell.codepoint, face);
            // Looking up a glyph and making its sprite ask separately, so one new character can
            // use two grants. If the deadline passes between them, the cell is still left out and
            // the row stays incomplete.
            if (!known && !mayMakeGlyph()) {
                complete = false;
                continue;
            }
            const GlyphCache::Glyph glyph = known ? *known : glyphs_->glyph(cell.codepoint, face);
            const GlyphSprites::Sprite* sprite = sprites_->find(glyph, cell.width());
            if (!sprite && mayMakeGlyph())
                sprite = &sprites_->make(glyph, cell.width());
            if (!sprite) {
                complete = false;
                continue;
            }
            sprites_->draw(*image, *sprite, column * cellWidth, y, colour, clip);
            continue;
        }
        const GlyphCache::Glyph glyph = glyphs_->glyph(cell.codepoint, face);
        // Glyphs that share font and colour join one run even when they are not neighbours, since
        // each keeps its own position. A search from the front is enough for the few combinations
        // a row usually has.
        auto run = std::find_if(runs.begin(), runs.end(), [&](const PendingRun& candidate) {
            return candidate.font == glyph.font && candidate.colour == colour;
        });
        // Inserting may reallocate the vector, so `run` is taken again from what insert() returns.
        if (run == runs.end())
            run = runs.insert(runs.end(), PendingRun{glyph.font, colour, {}, {}});
        run->indexes.append(glyph.index);
        run->positions.append(QPointF(column * cellWidth, baseline));
    }
    for (const PendingRun& run : runs) {
        QGlyphRun glyphRun;
        glyphRun.setRawFont(glyphs_->rawFont(run.font));
        glyphRun.setGlyphIndexes(run.indexes);
        glyphRun.setPositions(run.positions);
        painter.setPen(QColor::fromRgba(run.colour));
        painter.drawGlyphRun(QPointF(0, 0), glyphRun);
    }
    return complete;
}

// Always goes through the painter, without sprites or the glyph allowance, so the character is
// drawn at once whatever time is left. On the trailer of a wide character it draws nothing; pass
// the leading column.
void RowRenderer::drawCellText(QPainter& painter, const RowSnapshot& row, int column, int y, QRgb colour) {
    const vt::Cell& cell = row.cells[column];
    if (cell.codepoint == 0 || cell.width() == 0 || cell.hidden())
        return;
    const int x = column * metrics_.width;
    if (boxdrawing::handles(cell.codepoint)) {
        boxdrawing::draw(painter, QRect(x, y, metrics_.width * cell.width(), metrics_.height), cell.codepoint,
                         QColor::fromRgba(colour), metrics_.lineThickness);
        return;
    }
    const GlyphCache::Face face = GlyphCache::faceFor(cell.bold(), cell.italic());
    const vt::CellExtra* extra = cell.extra ? row.extraAt(column) : nullptr;
    if (mayBeginCluster(cell, extra)) {
        if (const CellCluster cluster = clusterAt(row, column); needsShaping(cluster)) {
            drawCluster(painter, cluster, face, column, y, colour);
            return;
        }
    }
    const GlyphCache::Glyph glyph = glyphs_->glyph(cell.codepoint, face);
    // narrowGlyphs() leaves the painter's transform changed, so the state is saved before it and
    // restored after drawing.
    painter.save();
    narrowGlyphs(painter, x);
    painter.setPen(QColor::fromRgba(colour));
    QGlyphRun glyphRun;
    glyphRun.setRawFont(glyphs_->rawFont(glyph.font));
    glyphRun.setGlyphIndexes({glyph.index});
    glyphRun.setPositions({QPointF(x, y + metrics_.baseline)});
    painter.drawGlyphRun(QPointF(0, 0), glyphRun);
    painter.restore();
}

// `column` is the cluster's first cell, and the rectangle spans all the cells it covers. An emoji
// uses the emoji font whatever the face; other clusters use the font of the cell's bold and
// italic.
void RowRenderer::drawCluster(QPainter& painter, const CellCluster& cluster, GlyphCache::Face face,
                              int column, int y, QRgb colour) {
    const int x = column * metrics_.width;
    painter.save();
    narrowGlyphs(painter, x);
    painter.setPen(QColor::fromRgba(colour));
    GlyphSprites::paintCluster(
        painter, cluster.emoji ? glyphs_->emojiFont() : glyphs_->font(face), toQString(cluster.text),
        QRectF(x, y, metrics_.width * cluster.cellsWide, metrics_.height), metrics_.baseline, cluster.emoji);
    painter.restore();
}

// Changes the painter's transform and does not undo it, so callers wrap it in save() and
// restore(). With x at 100 and a scale of 0.8, a point at 110 moves to 108 while 100 stays put.
void RowRenderer::narrowGlyphs(QPainter& painter, int x) const {
    if (metrics_.glyphScale == 1.0)
        return;
    // Narrowed about the cell's left edge, as the cached glyphs are.
    painter.translate(x, 0);
    painter.scale(metrics_.glyphScale, 1.0);
    painter.translate(-x, 0);
}

// Works cell by cell and does not skip blanks, so underlined spaces keep their line. A wide
// character's leading cell draws the line across both cells.
void RowRenderer::drawDecorations(QPainter& painter, const RowSnapshot& row, int y,
                                  const std::vector<CellColors>& colours) {
    const int cellWidth = metrics_.width;
    const int thickness = metrics_.lineThickness;
    const int columns = static_cast<int>(row.cells.size());
    for (int column = 0; column < columns; ++column) {
        const vt::Cell& cell = row.cells[column];
        // Concealed text keeps only its background: its lines would give it away.
        if (cell.width() == 0 || cell.hidden())
            continue;
        const int x = column * cellWidth;
        const int width = cellWidth * cell.width();
        const QRgb colour = colours[column].foreground;
        vt::UnderlineStyle underline = cell.underline();
        // A hovered link gets a single line only where the cell has no underline of its own.
        if (underline == vt::UnderlineStyle::none && inSpan(row.hoveredLink, column))
            underline = vt::UnderlineStyle::single;
        if (underline != vt::UnderlineStyle::none) {
            // Unless the cell names its own underline colour, the line takes the text colour. A
            // named one comes straight from the palette, without the dimming or contrast step the
            // text went through.
            QRgb underlineColour = colour;
            if (const vt::CellExtra* extra = cell.extra ? row.extraAt(column) : nullptr;
                extra && !extra->underlineColor.isDefault())
                underlineColour =
                    toQRgb(colors_.palette.resolve(extra->underlineColor, colors_.palette.foreground));
            drawUnderline(painter, underline, x, y, width, underlineColour);
        }
        if (cell.strike())
            fill(painter, QRect(x, y + metrics_.strikeOffset, width, thickness), colour);
        if (cell.overline())
            fill(painter, QRect(x, y, width, thickness), colour);
    }
}

void RowRenderer::drawUnderline(QPainter& painter, vt::UnderlineStyle style, int x, int y, int width,
                                QRgb colour) {
    const int thickness = metrics_.lineThickness;
    const QColor color = QColor::fromRgba(colour);
    const int top = y + metrics_.underlineOffset;
    switch (style) {
    case vt::UnderlineStyle::doubled: {
        // Two lines with one line's gap, kept inside the cell.
        const int first = std::min(top, y + metrics_.height - 3 * thickness);
        // With a cell 20 high, thickness 1 and an underline offset of 18, `first` is 17 and the
        // lines lie at 17 and 19, the last pixel row of the cell.
        fill(painter, QRect(x, first, width, thickness), colour);
        fill(painter, QRect(x, first + 2 * thickness, width, thickness), colour);
        break;
    }
    case vt::UnderlineStyle::curly: {
        // One wave per cell, so neighbouring cells join into a continuous line.
        const double amplitude = std::max(1.0, thickness * 1.5);
        const double middle = std::min<double>(top, y + metrics_.height - amplitude - thickness);
        QPainterPath path;
        path.moveTo(x, middle);
        // The control point lies one amplitude from the middle, so the curve itself swings half as
        // far: up in the first half of the cell, down in the second. It ends at the height where
        // it began, which lets the next cell carry on from there.
        path.quadTo(x + width / 4.0, middle - amplitude, x + width / 2.0, middle);
        path.quadTo(x + width * 3 / 4.0, middle + amplitude, x + width, middle);
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(color, thickness));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.restore();
        break;
    }
    case vt::UnderlineStyle::dotted:
        // Dots and gaps are both one thickness wide and start afresh in each cell; the last dot is
        // cut at the cell's edge. Width 9 with thickness 2 gives dots at 0, 4 and 8, the last one
        // pixel wide. The step needs a thickness above zero to advance.
        for (int offset = 0; offset < width; offset += 2 * thickness)
            fill(painter, QRect(x + offset, top, std::min(thickness, width - offset), thickness), colour);
        break;
    case vt::UnderlineStyle::dashed:
        // The dash covers the first two thirds of the cell and the rest is the gap: 6 of 9 pixels.
        fill(painter, QRect(x, top, width * 2 / 3, thickness), colour);
        break;
    default:
        fill(painter, QRect(x, top, width, thickness), colour);
        break;
    }
}

// Both routes replace pixels, alpha included, rather than blend, so a translucent background does
// not build up over repeated draws. The direct route bypasses the painter, so its clip and
// transform have no effect; only the image bounds limit it.
void RowRenderer::fill(QPainter& painter, const QRect& area, QRgb colour) {
    if (!target_) {
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(area, QColor::fromRgba(colour));
        painter.restore();
        return;
    }
    const qreal ratio = target_->devicePixelRatio();
    // Edges are rounded, not widths, so areas that touch share a pixel edge. At ratio 1.5, cells 9
    // wide cover pixels 0 to 14 and 14 to 27. QRect's right() and bottom() are the last pixel
    // inside, hence the + 1 below.
    const int left = static_cast<int>(std::lround(area.left() * ratio));
    const int top = static_cast<int>(std::lround(area.top() * ratio));
    const int right = static_cast<int>(std::lround((area.right() + 1) * ratio));
    const int bottom = static_cast<int>(std::lround((area.bottom() + 1) * ratio));
    // Cutting to the image's rectangle keeps the writes below inside its memory when an area
    // reaches past an edge.
    const QRect pixels = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & target_->rect();
    if (pixels.isEmpty())
        return;
    const quint32 value = qPremultiply(colour);
    uchar* const bits = target_->bits();
    // The stride counts bytes, so the line offset is added to the byte pointer before the cast to
    // 32-bit pixels.
    const qsizetype stride = target_->bytesPerLine();
    for (int line = pixels.top(); line <= pixels.bottom(); ++line)
        std::fill_n(reinterpret_cast<quint32*>(bits + line * stride) + pixels.left(), pixels.width(), value);
}

} // namespace ravlen
