/*
 * Measures and paints one icon with its text, on a capsule if asked to. The bar sets the item
 * first, then reads the natural and smallest widths and assigns a geometry, and painting shortens
 * the text to whatever width was given. Measuring and painting use the same constants, so the room
 * reserved is the room drawn into.
 */
#include "Views/StatusBar/StatusItemView.h"

#include "Views/Kit/Fonts.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/Surfaces.h"
#include "Views/Kit/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace ravlen {

namespace {

constexpr double iconPoints = 10;
constexpr int iconWidth = 12; // the glyph's box at 10 points
constexpr int iconTextSpacing = 4;
constexpr int capsuleHorizontalPadding = 7;
constexpr int capsuleVerticalPadding = 2;
constexpr double enteringScale = 0.96;

} // namespace

StatusItemView::StatusItemView(bool capsule, QWidget* parent) : QWidget(parent), capsule_(capsule) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QFont StatusItemView::textFont() {
    return Fonts::system(11);
}

// Setting an item repaints but does not lay out. The natural width may have changed, so the caller
// has to place the items again afterwards. An unchanged item returns early, which spares a repaint
// at each sync.
void StatusItemView::setItem(const StatusBarItems::Item& item, const QColor& colour,
                             const QColor& capsuleFill) {
    if (item == item_ && colour == colour_ && capsuleFill == capsuleFill_) {
        return;
    }
    if (item.help != item_.help) {
        setToolTip(PlainText::toolTip(QString::fromStdString(item.help)));
    }
    item_ = item;
    colour_ = colour;
    capsuleFill_ = capsuleFill;
    setAccessibleName(QString::fromStdString(item.help + ": " + item.text));
    update();
}

int StatusItemView::chromeWidth() const {
    // This comes to 12 + 4 = 16 pixels, or 16 + 14 = 30 on a capsule.
    return iconWidth + iconTextSpacing + (capsule_ ? 2 * capsuleHorizontalPadding : 0);
}

int StatusItemView::naturalWidth() const {
    return chromeWidth() + textWidth(QString::fromStdString(item_.text));
}

int StatusItemView::smallestWidth() const {
    return chromeWidth() + textWidth(QStringLiteral("\u2026"));
}

int StatusItemView::textWidth(const QString& text) const {
    constexpr std::size_t widthsKept = 8;
    const QFont font = textFont();
    // Widths hold for one font only, so a different font empties the cache before the lookup.
    if (font != measuredFont_) {
        measuredFont_ = font;
        measuredWidths_.clear();
    }
    if (const auto known = measuredWidths_.find(text); known != measuredWidths_.end())
        return known->second;
    // The cache is emptied as a whole once it holds eight texts, which bounds it for items whose
    // text keeps changing.
    if (measuredWidths_.size() >= widthsKept)
        measuredWidths_.clear();
    // Rounding up keeps the text from being cut: an advance of 41.2 needs 42 whole pixels.
    const int width = static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
    measuredWidths_.emplace(text, width);
    return width;
}

QString StatusItemView::shownText() const {
    const QString text = QString::fromStdString(item_.text);
    const int room = std::max(0, width() - chromeWidth());
    // This is the same rounded width that the natural width is built from, so an item given its
    // natural width shows its whole text.
    if (textWidth(text) <= room) {
        return text;
    }
    return QFontMetricsF(textFont()).elidedText(text, Qt::ElideMiddle, room);
}

void StatusItemView::setPresence(double presence, bool scales) {
    presence_ = presence;
    scales_ = scales;
    update();
}

void StatusItemView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // Opacity is held within 0 to 1, but the scale below takes the presence as it is: 0 gives
    // 0.96, 0.5 gives 0.98, and a value above 1 draws slightly larger than full size.
    painter.setOpacity(std::clamp(presence_, 0.0, 1.0));
    if (scales_) {
        const double scale = enteringScale + (1 - enteringScale) * presence_;
        const QPointF centre = QRectF(rect()).center();
        // Moving the origin to the centre and back keeps the middle of the item in place while it
        // scales.
        painter.translate(centre);
        painter.scale(scale, scale);
        painter.translate(-centre);
    }

    const QFont font = textFont();
    const QFontMetrics metrics(font);
    const int contentHeight = std::max(metrics.height(), iconWidth);
    const int top = (height() - contentHeight) / 2;
    int left = 0;
    if (capsule_) {
        const QRectF capsule(0, top - capsuleVerticalPadding, width(),
                             contentHeight + 2 * capsuleVerticalPadding);
        painter.fillPath(Surfaces::capsule(capsule), capsuleFill_);
        left = capsuleHorizontalPadding;
    }
    Symbols::paint(painter, QRectF(left, top, iconWidth, contentHeight), item_.symbol, colour_, iconPoints);
    left += iconWidth + iconTextSpacing;
    painter.setFont(font);
    painter.setPen(colour_);
    // What is left for the text equals the width less the chrome width, the same room the
    // shortened text was fitted to.
    const QRect textRect(left, top, std::max(0, width() - left - (capsule_ ? capsuleHorizontalPadding : 0)),
                         contentHeight);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
}

} // namespace ravlen
