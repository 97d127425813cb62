/*
 * Shows a single line of text shortened to the label's width. setFullText first cuts very long
 * text down to its ends, so that measuring and eliding handle a bounded string, and elide then
 * fits that string to the current width. Resizes and font changes elide again from the stored
 * string, not from what is shown, so characters come back when the label grows.
 */
#include "Views/Kit/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace ravlen {
namespace {

// Characters looked at beyond a cut to find where a user-perceived character ends: far more than any
// cluster of real text holds.
constexpr qsizetype clusterContext = 64;

// The last edge between user-perceived characters at or before `at`, looking only near it.
qsizetype edgeAtOrBefore(const QString& text, qsizetype at) {
    const qsizetype end = std::min(text.size(), at + clusterContext);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), end);
    finder.setPosition(at);
    if (!finder.isAtBoundary())
        finder.toPreviousBoundary();
    // The finder reports -1 when it has no earlier edge, which becomes the start of the text.
    return std::max<qsizetype>(0, finder.position());
}

// The first edge at or after `at`, looking only near it.
qsizetype edgeAtOrAfter(const QString& text, qsizetype at) {
    const qsizetype start = std::max<qsizetype>(0, at - clusterContext);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData() + start, text.size() - start);
    // The finder sees the text from `start` on, so positions are shifted: with `at` 1000, start is
    // 936 and the finder begins at 64.
    finder.setPosition(at - start);
    if (!finder.isAtBoundary())
        finder.toNextBoundary();
    // A negative position means that no later edge was found, and the cut moves to the end of the
    // text.
    return finder.position() < 0 ? text.size() : start + finder.position();
}

} // namespace

QString ElidedLabel::laidOutText(const QString& text, Qt::TextElideMode mode) {
    if (text.size() <= 2 * laidOutEnd || mode == Qt::ElideNone)
        return text;
    const QString ellipsis = QStringLiteral("\u2026");
    // The head's cut moves back and the tail's moves forward, so neither end exceeds laidOutEnd.
    // If the cut falls between the two halves of a surrogate pair, the whole character is dropped.
    const auto head = [&] { return text.left(edgeAtOrBefore(text, laidOutEnd)); };
    const auto tail = [&] { return text.mid(edgeAtOrAfter(text, text.size() - laidOutEnd)); };
    switch (mode) {
    case Qt::ElideLeft:
        return ellipsis + tail();
    case Qt::ElideMiddle:
        return head() + ellipsis + tail();
    default:
        return head() + ellipsis;
    }
}

ElidedLabel::ElidedLabel(Qt::TextElideMode mode, QWidget* parent) : QLabel(parent), mode_(mode) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void ElidedLabel::setFullText(const QString& text) {
    // Equal text still goes through while the label shows nothing, so it gets another chance to be
    // laid out.
    if (text == fullText_ && !this->text().isEmpty())
        return;
    fullText_ = text;
    laidOut_ = laidOutText(text, mode_);
    updateGeometry();
    elide();
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    // Measured from the bounded text, not the shown one; otherwise an elided label would ask for
    // its shortened width and could not grow back.
    return {metrics.horizontalAdvance(laidOut_) + 1 + 2 * margin(), metrics.height() + 2 * margin()};
}

QSize ElidedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    const int fewCharacters = metrics.horizontalAdvance(QStringLiteral("W\u2026W")) + 2 * margin();
    // A layout may squeeze the label down to about three characters, but a text shorter than that
    // asks for no more than its own width.
    return {std::min(sizeHint().width(), fewCharacters), metrics.height() + 2 * margin()};
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::changeEvent(QEvent* event) {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Both size hints depend on the font, so the layout has to ask for them again.
        updateGeometry();
        elide();
    }
}

void ElidedLabel::elide() {
    const QString shown = QFontMetrics(font()).elidedText(laidOut_, mode_, contentsRect().width());
    // Skipping an equal text spares the label a needless update on resizes that change nothing
    // visible.
    if (shown != text())
        setText(shown);
}

} // namespace ravlen
