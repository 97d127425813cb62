#include "Panels/Kit/GrowingTextEdit.h"

#include <QEvent>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace ravlen {

GrowingTextEdit::GrowingTextEdit(int minimumLines, int maximumLines, QWidget* parent)
    : QPlainTextEdit(parent), minimumLines_(minimumLines), maximumLines_(maximumLines) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChanged, this, [this] { fitHeight(); });
    fitHeight();
}

int GrowingTextEdit::visualLineCount() const {
    int lines = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        lines += layout && layout->lineCount() > 0 ? layout->lineCount() : 1;
    }
    return lines;
}

void GrowingTextEdit::setTextKeepingCaret(const QString& text) {
    if (toPlainText() != text)
        setPlainText(text);
}

void GrowingTextEdit::setHeightLimit(int pixels) {
    heightLimit_ = pixels;
    fitHeight();
}

void GrowingTextEdit::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void GrowingTextEdit::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fitHeight();
}

void GrowingTextEdit::fitHeight() {
    const int lines = std::clamp(visualLineCount(), minimumLines_, maximumLines_);
    const QMargins margins = contentsMargins();
    int height = lines * fontMetrics().lineSpacing() + static_cast<int>(2 * document()->documentMargin()) +
                 margins.top() + margins.bottom() + 2 * frameWidth();
    height = std::min(height, heightLimit_);
    if (this->height() != height)
        setFixedHeight(height);
}

} // namespace ravlen
