#include "TerminalEngine/view/GlyphSprites.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace ravlen {
namespace {

// x*a + y*b with a + b = 255, on all four 8-bit channels of premultiplied pixels at once.
inline quint32 interpolate255(quint32 x, quint32 a, quint32 y, quint32 b) {
    quint32 t = (x & 0xff00ff) * a + (y & 0xff00ff) * b;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a + ((y >> 8) & 0xff00ff) * b;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// Source over destination, both premultiplied.
inline quint32 over(quint32 source, quint32 destination) {
    const quint32 inverse = 255 - qAlpha(source);
    quint32 t = (destination & 0xff00ff) * inverse;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    quint32 u = ((destination >> 8) & 0xff00ff) * inverse;
    u = (u + ((u >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return source + (u | t);
}

constexpr int maximumSprites = 8192;

} // namespace

GlyphSprites::GlyphSprites(const CellMetrics& metrics, qreal devicePixelRatio)
    : metrics_(metrics), ratio_(devicePixelRatio), padding_(std::max(2, metrics.width / 2)) {}

quint64 GlyphSprites::keyOf(GlyphCache::Glyph glyph, int cellsWide) {
    return (quint64(glyph.font) << 40) | (quint64(cellsWide == 2) << 32) | glyph.index;
}

QString GlyphSprites::keyOf(GlyphCache::Face face, const QString& cluster, int cellsWide) {
    return QString::number(face) + QLatin1Char(',') + QString::number(cellsWide) + QLatin1Char(':') + cluster;
}

const GlyphSprites::Sprite* GlyphSprites::find(GlyphCache::Glyph glyph, int cellsWide) const {
    const auto found = sprites_.constFind(keyOf(glyph, cellsWide));
    return found != sprites_.constEnd() ? &*found : nullptr;
}

const GlyphSprites::Sprite* GlyphSprites::findCluster(GlyphCache::Face face, const QString& cluster,
                                                      int cellsWide) const {
    const auto found = clusters_.constFind(keyOf(face, cluster, cellsWide));
    return found != clusters_.constEnd() ? &*found : nullptr;
}

const GlyphSprites::Sprite& GlyphSprites::make(GlyphCache& glyphs, GlyphCache::Glyph glyph, int cellsWide) {
    // A screen full of ever-new glyphs (a CJK dictionary scrolling by) must not grow this forever.
    if (sprites_.size() >= maximumSprites)
        sprites_.clear();
    const Sprite made = rasterise(cellsWide, [&](QPainter& painter) {
        QGlyphRun run;
        run.setRawFont(glyphs.rawFont(glyph.font));
        run.setGlyphIndexes({glyph.index});
        run.setPositions({QPointF(padding_, metrics_.baseline)});
        painter.drawGlyphRun(QPointF(0, 0), run);
    });
    return *sprites_.insert(keyOf(glyph, cellsWide), made);
}

const GlyphSprites::Sprite& GlyphSprites::makeCluster(GlyphCache& glyphs, GlyphCache::Face face,
                                                      const QString& cluster, int cellsWide, bool emoji) {
    if (clusters_.size() >= maximumSprites)
        clusters_.clear();
    const QRectF cellBox(padding_, 0, metrics_.width * cellsWide, metrics_.height);
    const Sprite made = rasterise(cellsWide, [&](QPainter& painter) {
        paintCluster(painter, emoji ? glyphs.emojiFont() : glyphs.font(face), cluster, cellBox,
                     metrics_.baseline, emoji);
    });
    return *clusters_.insert(keyOf(face, cluster, cellsWide), made);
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
        if (drawn.colour) {
            const auto* pixels = reinterpret_cast<const quint32*>(spriteLine) + spriteColumn;
            for (int column = 0; column < area.width(); ++column) {
                if (pixels[column])
                    destination[column] = over(pixels[column], destination[column]);
            }
            continue;
        }
        const uchar* coverage = spriteLine + spriteColumn;
        // No branches on the coverage: antialiased edges make them unpredictable, and the blend is cheap.
        for (int column = 0; column < area.width(); ++column) {
            const quint32 alpha = coverage[column];
            destination[column] = interpolate255(source, alpha, destination[column], 255 - alpha);
        }
    }
}

} // namespace ravlen
