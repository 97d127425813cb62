/*
 * Paints a risk level as a word on a tinted capsule. setRisk() turns the level into a word and a
 * status colour and stores both; sizeHint() measures the word, and paintEvent() draws from the
 * stored values without QLabel's own painting.
 */
#include "Panels/Assistant/RiskBadge.h"

#include "Panels/Assistant/AssistantTexts.h"
#include "Panels/Kit/PanelPalette.h"
#include "Views/Kit/Fonts.h"

#include <QPainter>

namespace ravlen {
namespace {

constexpr int horizontalPadding = 5;
constexpr int verticalPadding = 1;
constexpr double fillOpacity = 0.2;

// A value outside the three enumerators leaves the switch and takes the caution tone.
StatusTone toneOf(RiskLevel level) {
    switch (level) {
    case RiskLevel::safe:
        return StatusTone::added;
    case RiskLevel::caution:
        return StatusTone::changed;
    case RiskLevel::destructive:
        return StatusTone::removed;
    }
    return StatusTone::changed;
}

} // namespace

RiskBadge::RiskBadge(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setFont(Fonts::system(9, QFont::Bold));
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void RiskBadge::setRisk(RiskLevel level, const WindowColours& palette) {
    const QString text = QString::fromStdString(AssistantTexts::badge(level));
    const QColor colour = statusColour(palette, toneOf(level));
    // Repeated calls with the same word and colour end here, with no new layout or repaint.
    if (text == this->text() && colour == colour_)
        return;
    colour_ = colour;
    setText(text);
    // The size policy is Fixed, so the layout goes by sizeHint(), which depends on the word.
    // update() also covers a change of colour alone.
    updateGeometry();
    update();
}

QSize RiskBadge::sizeHint() const {
    const QFontMetrics metrics(font());
    // A word 30 pixels wide and 11 high gives a 40 by 13 badge.
    return {metrics.horizontalAdvance(text()) + 2 * horizontalPadding,
            metrics.height() + 2 * verticalPadding};
}

void RiskBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    // Only this copy is made translucent; the word is drawn in the full colour.
    QColor fill = colour_;
    fill.setAlphaF(fillOpacity);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setPen(colour_);
    painter.setFont(font());
    painter.drawText(box, Qt::AlignCenter, text());
}

} // namespace ravlen
