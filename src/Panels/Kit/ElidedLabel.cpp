/*
 * Shows a single line of text, shortened with an ellipsis to fit its width. The whole text stays
 * in fullText_ while the QLabel holds the shortened form, made again when the text, size or font
 * changes.
 */
#include "Panels/Kit/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>

namespace ravlen {

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text) {
    if (text == fullText_ && !this->text().isEmpty())
        return;
    fullText_ = text;
    elide();
    updateGeometry();
}

// Measured from the whole text, so a shortened label still asks for the room to show all of it.
QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(fullText_) + 1 + 2 * margin(), metrics.height() + 2 * margin()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // Room for one letter on each side of the ellipsis lets a layout squeeze the label far below
    // its full width.
    return {metrics.horizontalAdvance(QStringLiteral("a\u2026z")), metrics.height() + 2 * margin()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        elide();
}

void ElidedLabel::elide() {
    const QString shown = QFontMetrics(font()).elidedText(fullText_, mode_, contentsRect().width());
    if (shown != text())
        setText(shown);
}

} // namespace ravlen
