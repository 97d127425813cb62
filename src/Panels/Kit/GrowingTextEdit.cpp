#include "Panels/Kit/GrowingTextEdit.h"

#include <QEvent>
#include <QKeyEvent>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

namespace ravlen {

GrowingTextEdit::GrowingTextEdit(int minimumLines, int maximumLines, ReturnKey returnKey, QWidget* parent)
    : QPlainTextEdit(parent), minimumLines_(minimumLines), maximumLines_(maximumLines),
      returnKey_(returnKey) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The height fits the wrapped lines and leaves no room for a horizontal scroll bar.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int) {
        if (removed > 0 || !full_)
            fitHeight();
    });
    fitHeight();
}

int GrowingTextEdit::visualLineCount() const {
    // Laid out here rather than read from the editor: it lays out only the blocks on screen, and lazily.
    // The width left once a scroll bar shows, so that showing it never hides a line.
    const int scrollBar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                              ? 0
                              : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const qreal width = this->width() - 2 * frameWidth() - scrollBar - 2 * document()->documentMargin();
    int lines = 0;
    for (QTextBlock block = document()->firstBlock(); block.isValid() && lines < maximumLines_;
         block = block.next()) {
        QTextLayout layout(block.text(), font());
        QTextOption option = document()->defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int blockLines = 0;
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::max<qreal>(width, 1));
            if (++blockLines + lines >= maximumLines_)
                break;
        }
        layout.endLayout();
        lines += std::max(blockLines, 1);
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

void GrowingTextEdit::keyPressEvent(QKeyEvent* event) {
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && returnKey_ == ReturnKey::passesOn) {
        event->ignore();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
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
    const int counted = visualLineCount();
    full_ = counted >= maximumLines_;
    const int lines = std::clamp(counted, minimumLines_, maximumLines_);
    const QMargins margins = contentsMargins();
    // The editor counts a line as shown only when it ends a pixel above the bottom margin.
    int height = lines * fontMetrics().lineSpacing() + static_cast<int>(2 * document()->documentMargin()) +
                 1 + margins.top() + margins.bottom() + 2 * frameWidth();
    height = std::min(height, heightLimit_);
    if (this->height() != height)
        setFixedHeight(height);
}

} // namespace ravlen
