/*
 * Frames one content widget as a rounded card, in three layers: this widget paints the shadow and
 * the card's fill, the content lies over them, and a separate Border child draws the outline on
 * top. setContent swaps the middle layer, and layoutContent fits the content and the border to the
 * current size after a swap or a resize. cardRect is the shared geometry of all the layers.
 */
#include "Views/Chrome/InspectorCard.h"

#include "Views/Kit/Surfaces.h"

#include <QPainter>
#include <QRegion>

namespace ravlen {

// Drawn above the content, so the border stays visible over whatever the panel paints.
class InspectorCard::Border : public QWidget {
public:
    explicit Border(InspectorCard* card) : QWidget(card), card_(card) {
        // The border covers the whole widget, so without this it would take the clicks meant for
        // the content.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const WindowColours& palette = card_->themePalette();
        // The border has the same origin and size as the card widget, so cardRect() fits here
        // without translation.
        Surfaces::strokeInside(painter, card_->cardRect(), cornerRadius,
                               palette.primary(borderOpacity(palette.theme)));
    }

private:
    InspectorCard* card_;
};

InspectorCard::InspectorCard(QWidget* parent) : ChromeWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    border_ = new Border(this);
}

double InspectorCard::borderOpacity(const TerminalTheme& theme) {
    return hairlineOpacity(theme);
}

double InspectorCard::shadowOpacity(const TerminalTheme& theme) {
    return theme.isDark ? 0.32 : 0.12;
}

QRect InspectorCard::cardRect() const {
    // With the margin of 5, a widget of 300 by 200 gives a card at (5, 5) of 290 by 190.
    return rect().adjusted(shadowMargin, shadowMargin, -shadowMargin, -shadowMargin);
}

void InspectorCard::setContent(QWidget* content) {
    if (content == content_) {
        return;
    }
    // Content that has since moved to another parent is left alone. Otherwise it is hidden and
    // ends up without a parent, so this card no longer deletes it.
    if (content_ != nullptr && content_->parentWidget() == this) {
        content_->hide();
        content_->setParent(nullptr);
    }
    content_ = content;
    if (content_ != nullptr) {
        content_->setParent(this);
        // setParent hides a widget when it moves it to a new parent, so it has to be shown again.
        content_->show();
    }
    // A newly added child lands on top of its siblings and would cover the border.
    border_->raise();
    layoutContent();
}

void InspectorCard::layoutContent() {
    border_->setGeometry(rect());
    if (content_ == nullptr) {
        return;
    }
    const QRect card = cardRect();
    // The mask below starts at (0, 0) because it is in the content's own coordinates, not the
    // card's.
    content_->setGeometry(card);
    // A widget mask is not antialiased; the border drawn over the edge hides the steps.
    content_->setMask(QRegion(Surfaces::roundedRect(QRectF(0, 0, card.width(), card.height()), cornerRadius)
                                  .toFillPolygon()
                                  .toPolygon()));
}

void InspectorCard::resizeEvent(QResizeEvent*) {
    layoutContent();
}

void InspectorCard::chromeChanged() {
    update();
    border_->update();
}

void InspectorCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TerminalTheme& theme = themePalette().theme;
    QColor shadow(Qt::black);
    shadow.setAlphaF(static_cast<float>(shadowOpacity(theme)));
    Surfaces::paintShadow(painter, cardRect(), cornerRadius, shadow, 4, QPointF(0, 1));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(themePalette().chromeBackground());
    painter.drawPath(Surfaces::roundedRect(cardRect(), cornerRadius));
}

} // namespace ravlen
