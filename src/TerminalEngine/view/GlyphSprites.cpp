#include "TerminalEngine/view/GlyphSprites.h"

#include "TerminalEngine/view/BlendKernels.h"
#include "TerminalEngine/view/SharedInstances.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ravlen {
namespace {

// A screen full of ever-new glyphs (a CJK dictionary scrolling by) must not grow the caches forever: each
// keeps the sprites of its last two generations of this many.
constexpr std::size_t spritesPerGeneration = 4096;

} // namespace

GlyphSprites::GlyphSprites(std::shared_ptr<GlyphCache> glyphs, const CellMetrics& metrics,
                           qreal devicePixelRatio)
    : glyphs_(std::move(glyphs)), metrics_(metrics), ratio_(devicePixelRatio),
      padding_(std::max(2, metrics.width / 2)), sprites_(spritesPerGeneration),
      clusters_(spritesPerGeneration) {}

std::shared_ptr<GlyphSprites> GlyphSprites::shared(const std::shared_ptr<GlyphCache>& glyphs,
                                                   const CellMetrics& metrics, qreal devicePixelRatio) {
    static std::vector<std::weak_ptr<GlyphSprites>> known;
    return sharedInstance(
        known,
        [&](const GlyphSprites& sprites) {
            return sprites.glyphs_ == glyphs && sprites.ratio_ == devicePixelRatio &&
                   sprites.metrics_ == metrics;
        },
        [&] { return std::make_shared<GlyphSprites>(glyphs, metrics, devicePixelRatio); });
}

quint64 GlyphSprites::keyOf(GlyphCache::Glyph glyph, int cellsWide) {
    return (quint64(glyph.font) << 40) | (quint64(cellsWide == 2) << 32) | glyph.index;
}

const std::u32string& GlyphSprites::clusterKeyOf(GlyphCache::Face face, std::u32string_view cluster,
                                                 int cellsWide) {
    clusterKey_.assign(1, char32_t(face) | char32_t(cellsWide) << 8);
    clusterKey_.append(cluster);
    return clusterKey_;
}

const GlyphSprites::Sprite* GlyphSprites::find(GlyphCache::Glyph glyph, int cellsWide) {
    return sprites_.find(keyOf(glyph, cellsWide));
}

const GlyphSprites::Sprite* GlyphSprites::findCluster(GlyphCache::Face face, std::u32string_view cluster,
                                                      int cellsWide) {
    return clusters_.find(clusterKeyOf(face, cluster, cellsWide));
}

const GlyphSprites::Sprite& GlyphSprites::make(GlyphCache::Glyph glyph, int cellsWide) {
    const Sprite made = rasterise(cellsWide, [&](QPainter& painter) {
        QGlyphRun run;
        run.setRawFont(glyphs_->rawFont(glyph.font));
        run.setGlyphIndexes({glyph.index});
        run.setPositions({QPointF(padding_, metrics_.baseline)});
        painter.drawGlyphRun(QPointF(0, 0), run);
    });
    return sprites_.insert(keyOf(glyph, cellsWide), made);
}

const GlyphSprites::Sprite& GlyphSprites::makeCluster(GlyphCache::Face face, std::u32string_view cluster,
                                                      int cellsWide, bool emoji) {
    const QRectF cellBox(padding_, 0, metrics_.width * cellsWide, metrics_.height);
    const QString text = QString::fromUcs4(cluster.data(), static_cast<qsizetype>(cluster.size()));
    const Sprite made = rasterise(cellsWide, [&](QPainter& painter) {
        paintCluster(painter, emoji ? glyphs_->emojiFont() : glyphs_->font(face), text, cellBox,
                     metrics_.baseline, emoji);
    });
    return clusters_.insert(clusterKeyOf(face, cluster, cellsWide), made);
}

void GlyphSprites::paintCluster(QPainter& painter, const QFont& font, const QString& cluster,
                                const QRectF& cellBox, qreal baseline, bool emoji) {
    if (!emoji) {
        // Marks need shaping to sit on their base character.
        painter.setFont(font);
        painter.drawText(QPointF(cellBox.left(), cellBox.top() + baseline), cluster);
        return;
    }
    // Shaped as one run, so joiners, skin tones and flag pairs become the one glyph the font has for them.
    // The presentation is chosen already; a variation selector the emoji font does not map would be given
    // to a fallback font by Qt and split the run, so that a sequence came out as its pieces.
    QString shaped = cluster;
    shaped.remove(QChar(0xFE0F));
    QTextLayout layout(shaped, font);
    // Drawing would shape it again otherwise, and shaping asks the emoji font for its bitmaps, which Qt
    // does not cache for colour fonts.
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    const QSizeF natural(line.naturalTextWidth(), line.height());
    if (natural.isEmpty())
        return;
    // Colour emoji fonts draw larger than the text around them; never larger than the cells the engine gave.
    const qreal scale =
        std::min({1.0, cellBox.width() / natural.width(), cellBox.height() / natural.height()});
    painter.save();
    painter.translate(cellBox.center());
    painter.scale(scale, scale);
    painter.translate(-natural.width() / 2, -natural.height() / 2);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    layout.draw(&painter, QPointF(0, 0));
    painter.restore();
}

GlyphSprites::Sprite GlyphSprites::rasterise(int cellsWide,
                                             const std::function<void(QPainter&)>& drawInWhite) const {
    const int logicalWidth = metrics_.width * cellsWide + 2 * padding_;
    QImage canvas(QSize(static_cast<int>(std::ceil(logicalWidth * ratio_)),
                        static_cast<int>(std::ceil(metrics_.height * ratio_))),
                  QImage::Format_ARGB32_Premultiplied);
    canvas.setDevicePixelRatio(ratio_);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        painter.setPen(Qt::white);
        if (metrics_.glyphScale != 1.0) {
            // Narrowed about the cell's left edge.
            painter.translate(padding_, 0);
            painter.scale(metrics_.glyphScale, 1.0);
            painter.translate(-padding_, 0);
        }
        drawInWhite(painter);
    }
    Sprite result;
    // Drawn in white, a plain glyph has equal channels everywhere; anything else is a colour glyph. Only the
    // box around the ink is kept: blending skips the empty margins.
    QRect ink;
    for (int y = 0; y < canvas.height(); ++y) {
        const auto* line = reinterpret_cast<const quint32*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x) {
            const quint32 pixel = line[x];
            if (!qAlpha(pixel))
                continue;
            ink |= QRect(x, y, 1, 1);
            if (qRed(pixel) != qAlpha(pixel) || qGreen(pixel) != qAlpha(pixel) ||
                qBlue(pixel) != qAlpha(pixel))
                result.colour = true;
        }
    }
    if (ink.isEmpty())
        return result;
    result.empty = false;
    result.offset = ink.topLeft();
    const QImage trimmed = canvas.copy(ink);
    result.image = result.colour ? trimmed : trimmed.convertToFormat(QImage::Format_Alpha8);
    return result;
}

void GlyphSprites::draw(QImage& target, const Sprite& drawn, int x, int y, QRgb colour,
                        const QRect& clip) const {
    if (drawn.empty)
        return;
    const int cellLeft =
        ratio_ == 1.0 ? x - padding_ : static_cast<int>(std::lround((x - padding_) * ratio_));
    const int cellTop = ratio_ == 1.0 ? y : static_cast<int>(std::lround(y * ratio_));
    const int left = cellLeft + drawn.offset.x();
    const int top = cellTop + drawn.offset.y();
    // Clipped by hand: this runs for every glyph of every frame.
    const int areaLeft = std::max({left, clip.left(), 0});
    const int areaTop = std::max({top, clip.top(), 0});
    const int areaRight = std::min({left + drawn.image.width(), clip.right() + 1, target.width()});
    const int areaBottom = std::min({top + drawn.image.height(), clip.bottom() + 1, target.height()});
    if (areaLeft >= areaRight || areaTop >= areaBottom)
        return;
    const QRect area(QPoint(areaLeft, areaTop), QPoint(areaRight - 1, areaBottom - 1));
    const quint32 source = qPremultiply(colour | 0xFF000000u);
    // Raw rows: QImage::scanLine would check for sharing on every call.
    uchar* const targetBits = target.bits();
    const qsizetype targetStride = target.bytesPerLine();
    const uchar* const spriteBits = drawn.image.constBits();
    const qsizetype spriteStride = drawn.image.bytesPerLine();
    const int spriteColumn = area.left() - left;
    for (int row = area.top(); row <= area.bottom(); ++row) {
        auto* destination = reinterpret_cast<quint32*>(targetBits + row * targetStride) + area.left();
        const uchar* spriteLine = spriteBits + (row - top) * spriteStride;
        if (drawn.colour)
            blend::active::colourRow(destination, reinterpret_cast<const quint32*>(spriteLine) + spriteColumn,
                                     area.width());
        else
            blend::active::coverageRow(destination, spriteLine + spriteColumn, source, area.width());
    }
}

} // namespace ravlen
