/*
 * Shows the full text with its middle cut to the present width. The uncut text is kept, so every
 * resize or font change elides from it and a wider label regains what was hidden.
 */
#include "Views/Kit/MiddleElidedLabel.h"

#include <QEvent>

namespace ravlen {

MiddleElidedLabel::MiddleElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void MiddleElidedLabel::setFullText(const QString& text) {
    if (text == fullText_)
        return;
    fullText_ = text;
    updateGeometry();
    elide();
}

QSize MiddleElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(fullText_) + 1, metrics.height()};
}

QSize MiddleElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    // A text shorter than the "W…W" sample keeps its own width as the minimum, so the label never
    // demands more room than its text needs.
    return {std::min(sizeHint().width(), metrics.horizontalAdvance(QStringLiteral("W…W"))), metrics.height()};
}

void MiddleElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void MiddleElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        elide();
    }
}

void MiddleElidedLabel::elide() {
    const QString shown = fontMetrics().elidedText(fullText_, Qt::ElideMiddle, width());
    if (shown != text())
        setText(shown);
}

} // namespace ravlen
