/*
 * Wraps the full text itself and gives QLabel only the lines that fit the limit. The static
 * limited() does the cutting for both relayout, at the current width, and heightForWidth, at a
 * width being tried out. The full text is kept apart from the shown one, so a resize or font
 * change can cut it afresh.
 */
#include "Views/Kit/LineLimitedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

namespace ravlen {

LineLimitedLabel::LineLimitedLabel(int maximumLines, QWidget* parent)
    : QLabel(parent), maximumLines_(std::max(1, maximumLines)) {
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void LineLimitedLabel::setFullText(const QString& text) {
    fullText_ = text;
    relayout();
}

std::pair<QString, int> LineLimitedLabel::limited(const QString& text, const QFont& font, int width,
                                                  int maximumLines) {
    const QFontMetrics metrics(font);
    const int lineWidth = std::max(1, width);
    QStringList shown;
    bool cut = false;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    for (qsizetype index = 0; index < paragraphs.size() && !cut; ++index) {
        QTextLayout layout(paragraphs[index], font);
        layout.beginLayout();
        while (true) {
            QTextLine line = layout.createLine();
            if (!line.isValid()) {
                break;
            }
            line.setLineWidth(lineWidth);
            // The layout produced one more line than may be shown, so text remains; that line is
            // dropped and the cut is noted.
            if (static_cast<int>(shown.size()) == maximumLines) {
                cut = true;
                break;
            }
            shown.append(paragraphs[index].mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
        // Catches a limit reached exactly at a paragraph's end: with two lines allowed, "a\nb\nc"
        // stops after "b" and shows "b…".
        if (static_cast<int>(shown.size()) == maximumLines && index + 1 < paragraphs.size()) {
            cut = true;
        }
    }
    // With a limit of zero nothing is shown, and last() may not be called on an empty list.
    if (cut && !shown.isEmpty()) {
        const QString last = shown.last().trimmed() + QChar(0x2026);
        // The added "…" can make a full line too wide, so the line is elided once more to fit.
        shown.last() = metrics.elidedText(last, Qt::ElideRight, lineWidth);
    }
    return {shown.join(QLatin1Char('\n')), static_cast<int>(shown.size())};
}

int LineLimitedLabel::heightForWidth(int width) const {
    const QMargins margins = contentsMargins();
    const int textWidth = width - margins.left() - margins.right() - 2 * margin();
    const int lines = limited(fullText_, font(), textWidth, maximumLines_).second;
    return QFontMetrics(font()).lineSpacing() * std::max(1, lines) + margins.top() + margins.bottom() +
           2 * margin();
}

void LineLimitedLabel::relayout() {
    const auto [text, lines] = limited(fullText_, font(), contentsRect().width(), maximumLines_);
    shownLines_ = lines;
    // Setting text makes the label's layout recompute, so a resize that leaves the lines as they
    // were stops here.
    if (text != this->text()) {
        setText(text);
    }
}

void LineLimitedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    relayout();
}

void LineLimitedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        relayout();
    }
}

} // namespace ravlen
