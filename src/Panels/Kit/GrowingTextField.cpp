/*
 * A text edit whose fixed height follows its wrapped lines. Text changes and resizes both lead to
 * fitHeight(), which counts the lines, holds the count between the two bounds and sets the height.
 */
#include "Panels/Kit/GrowingTextField.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace ravlen {

GrowingTextField::GrowingTextField(int minimumLines, int maximumLines, QWidget* parent)
    : QPlainTextEdit(parent), minimumLines_(minimumLines), maximumLines_(maximumLines) {
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPlainTextEdit::textChanged, this, &GrowingTextField::fitHeight);
    fitHeight();
}

int GrowingTextField::lineCount() const {
    int lines = 0;
    // A block with no layout yet counts as one line. Three paragraphs of which the middle one
    // wraps once give 1 + 2 + 1 = 4.
    for (QTextBlock block = document()->firstBlock(); block.isValid(); block = block.next())
        lines += block.layout() && block.layout()->lineCount() > 0 ? block.layout()->lineCount() : 1;
    return lines;
}

void GrowingTextField::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // An ignored key event travels on to the parent widget.
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void GrowingTextField::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    // A new width wraps the text differently, so the count is taken after the base class has
    // handled the resize.
    fitHeight();
}

void GrowingTextField::fitHeight() {
    // The minimum must not exceed the maximum, as std::clamp requires. With bounds of 2 and 6,
    // nine lines give 6.
    const int lines = std::clamp(lineCount(), minimumLines_, maximumLines_);
    const int margins = static_cast<int>(2 * document()->documentMargin()) + 2 * frameWidth() +
                        contentsMargins().top() + contentsMargins().bottom();
    const int height = lines * fontMetrics().lineSpacing() + margins;
    // Setting the height causes another resize event, which comes back here; this test ends the
    // loop.
    if (height != this->height())
        setFixedHeight(height);
}

} // namespace ravlen
