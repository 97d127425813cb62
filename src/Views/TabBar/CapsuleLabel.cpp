/*
 * Draws a text with an optional symbol on a capsule and reports a fixed size that fits them.
 * Setting the text or look drops the cached size and tells the layout, and the next size request
 * measures again. Mouse presses are accepted here so that they do not reach the parent.
 */
#include "Views/TabBar/CapsuleLabel.h"

#include "Views/Kit/Surfaces.h"
#include "Views/Kit/Symbols.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace ravlen {

namespace {
constexpr double symbolGap = 4;
} // namespace

CapsuleLabel::CapsuleLabel(QWidget* parent) : ChromeWidget(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setFocusPolicy(Qt::NoFocus);
}

void CapsuleLabel::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    // The cached size has to go before the layout is told, or the layout would be handed the old
    // one.
    size_.reset();
    updateGeometry();
    update();
}

void CapsuleLabel::setLook(const Look& look) {
    if (look == look_) {
        return;
    }
    look_ = look;
    size_.reset();
    updateGeometry();
    update();
}

double CapsuleLabel::symbolWidth() const {
    if (look_.symbol.empty()) {
        return 0;
    }
    // The font needs a size in pixels, since QFont reports -1 for one set in points. At 11 pixels
    // the symbol takes 13.2 + 4 = 17.2.
    return look_.font.pixelSize() * 1.2 + symbolGap;
}

QSize CapsuleLabel::sizeHint() const {
    // Asked for at every layout of the tab strip, once per tab: measured once per text and look.
    if (!size_) {
        const QFontMetricsF metrics(look_.font);
        const double width =
            symbolWidth() + metrics.horizontalAdvance(text_) + look_.padding.left() + look_.padding.right();
        const double height = metrics.height() + look_.padding.top() + look_.padding.bottom();
        // Rounding up keeps a fractional text width from being clipped.
        size_ = QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    }
    return *size_;
}

void CapsuleLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(look_.fill);
    painter.drawPath(Surfaces::capsule(QRectF(rect())));
    QRectF content = QRectF(rect()).marginsRemoved(QMarginsF(look_.padding));
    if (!look_.symbol.empty()) {
        const double side = look_.font.pixelSize() * 1.2;
        Symbols::paint(painter, QRectF(content.left(), content.top(), side, content.height()), look_.symbol,
                       look_.text, look_.font.pixelSize());
        // The text starts after the same width that the size hint reserved for the symbol and its
        // gap.
        content.setLeft(content.left() + symbolWidth());
    }
    painter.setFont(look_.font);
    painter.setPen(look_.text);
    painter.drawText(content, Qt::AlignLeft | Qt::AlignVCenter, text_);
}

void CapsuleLabel::mousePressEvent(QMouseEvent* event) {
    // A badge is no part of the drag area behind it.
    event->accept();
}

void CapsuleLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

} // namespace ravlen
