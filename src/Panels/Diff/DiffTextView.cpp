/*
 * Shows a diff in a read-only editor with one text block per row. setDiff() is the way in: it
 * stores the text, rebuilds the document from DiffLines' rows and kinds, then fits the widget's
 * height to the result. The editor's own background is transparent, so the rounded box drawn by
 * paintEvent() shows behind the text.
 */
#include "Panels/Diff/DiffTextView.h"

#include "Panels/Diff/DiffLines.h"
#include "Views/Kit/Fonts.h"

#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

namespace {

// The editor starts a new block at a carriage return, U+2028, U+2029 and its frame marks; a row must stay
// one block, so a line end's carriage return is left out of the drawing and the rest show as U+FFFD.
QString drawnRow(std::string_view line) {
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    // Bytes that are not valid UTF-8 decode to replacement characters, so the row is still drawn.
    QString row = QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size()));
    for (QChar& character : row) {
        const char16_t code = character.unicode();
        if (code == u'\r' || code == 0x2028 || code == 0x2029 || code == 0xFDD0 || code == 0xFDD1)
            character = QChar(0xFFFD);
    }
    // An empty row is drawn as one space, and rowText() returns that space.
    return row.isEmpty() ? QStringLiteral(" ") : row;
}

} // namespace

DiffTextView::DiffTextView(QWidget* parent) : QWidget(parent), editor_(new QPlainTextEdit) {
    editor_->setReadOnly(true);
    // setReadOnly() resets the interaction flags, so the keyboard selection has to be added after
    // it.
    editor_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
    editor_->setFrameShape(QFrame::NoFrame);
    editor_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    editor_->setFont(Fonts::monospaced(11));
    editor_->document()->setDocumentMargin(padding);
    editor_->viewport()->setAutoFillBackground(false);
    editor_->setAutoFillBackground(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void DiffTextView::setDiff(const std::string& text, const WindowColours& palette) {
    // Refilling would lose the scroll position and the selection. filled_ lets the first call
    // through even when its text and palette equal the members' initial values.
    if (filled_ && text == text_ && palette == palette_)
        return;
    filled_ = true;
    text_ = text;
    palette_ = palette;

    QPalette colours = editor_->palette();
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, palette.primary());
    colours.setColor(QPalette::Highlight, palette.accent(0.35));
    colours.setColor(QPalette::HighlightedText, palette.primary());
    editor_->setPalette(colours);

    editor_->clear();
    QTextCursor cursor(editor_->document());
    cursor.beginEditBlock();
    bool first = true;
    // The rows are views into text_, the member's copy, so text_ must be assigned before this loop
    // and stay unchanged during it.
    for (const std::string_view line : DiffLines::rows(text_)) {
        // A cleared document already holds one empty block, which the first row fills. Adding a
        // block only before later rows keeps rowCount() equal to the number of rows.
        if (!first)
            cursor.insertBlock();
        first = false;
        QTextCharFormat format;
        format.setForeground(DiffLines::colour(DiffLines::kindOf(line), palette));
        cursor.insertText(drawnRow(line), format);
    }
    cursor.endEditBlock();
    // Brings the view back to the first row after the inserts.
    editor_->moveCursor(QTextCursor::Start);
    fitHeight();
    update();
}

int DiffTextView::rowCount() const {
    return editor_->document()->blockCount();
}

QString DiffTextView::rowText(int row) const {
    // A row number out of range gives an invalid block, whose text is empty.
    return editor_->document()->findBlockByNumber(row).text();
}

void DiffTextView::fitHeight() {
    const int lines = rowCount();
    // Room for the horizontal scroll bar is counted whether or not it shows. With 10 rows of 14
    // pixels and a 15 pixel bar this is 140 + 12 + 15 + 2 = 169; from 280 upwards the height stays
    // at the limit and the editor scrolls.
    const int content = lines * editor_->fontMetrics().lineSpacing() + 2 * padding +
                        editor_->horizontalScrollBar()->sizeHint().height() + 2;
    setFixedHeight(std::min(maximumHeight, content));
}

void DiffTextView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
    painter.fillPath(path, toQColor(palette_.theme.background));
}

} // namespace ravlen
