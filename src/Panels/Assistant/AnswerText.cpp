/*
 * Shows a growing answer by appending to the document instead of replacing it. given_ holds the
 * full text, appended_ counts its bytes already inserted, and shownLineLength_ carries the length
 * of the last line from one piece to the next. setAnswerText() inserts one piece at once, and the
 * timer inserts the rest until isCaughtUp().
 */
#include "Panels/Assistant/AnswerText.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace ravlen {

namespace {

// Where a piece of at most `bytes` from `start` may end without splitting a character.
std::size_t pieceEnd(const std::string& text, std::size_t start, std::size_t bytes) {
    std::size_t end = std::min(text.size(), start + bytes);
    // Bytes of the form 10xxxxxx continue a character, so the end moves back to its first byte:
    // with a two-byte character at bytes 9 and 10, a limit of 10 becomes 9.
    while (end > start && end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    // If malformed text leaves nothing before the cut, the full piece is taken; an empty one would
    // keep the timer running without progress.
    return end == start ? std::min(text.size(), start + bytes) : end;
}

} // namespace

AnswerText::AnswerText(QWidget* parent) : GrowingTextEdit(1, maximumLines, ReturnKey::breaksLine, parent) {
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    feeder_.setInterval(frameMilliseconds);
    connect(&feeder_, &QTimer::timeout, this, [this] { appendForAFrame(); });
}

void AnswerText::setAnswerText(const std::string& text) {
    if (text == given_)
        return;
    // Text that does not begin with what was given before starts over, and the document and both
    // counters must be reset together.
    if (text.size() < given_.size() || text.compare(0, given_.size(), given_) != 0) {
        clear();
        given_.clear();
        appended_ = 0;
        shownLineLength_ = 0;
    }
    given_ = text;
    // A short answer shows whole at once; the rest of a long one follows turn by turn.
    appendPiece();
    if (!isCaughtUp())
        feeder_.start();
}

void AnswerText::appendForAFrame() {
    QElapsedTimer spent;
    spent.start();
    // Time is checked between pieces, so one that has begun is always finished.
    while (!isCaughtUp() && spent.elapsed() < appendMillisecondsPerFrame)
        appendPiece();
    if (isCaughtUp())
        feeder_.stop();
}

void AnswerText::appendPiece() {
    const std::size_t end = pieceEnd(given_, appended_, appendBytes);
    const QString piece =
        QString::fromUtf8(given_.data() + appended_, static_cast<qsizetype>(end - appended_));
    appended_ = end;
    QString shown;
    shown.reserve(piece.size() + piece.size() / maximumShownLineLength + 1);
    for (const QChar c : piece) {
        if (c == QLatin1Char('\n')) {
            shownLineLength_ = 0;
        } else {
            // A break never falls before a low surrogate, which would split a character. These
            // added line breaks exist only in the document, not in given_.
            if (shownLineLength_ >= maximumShownLineLength && !c.isLowSurrogate()) {
                shown += QLatin1Char('\n');
                shownLineLength_ = 0;
            }
            ++shownLineLength_;
        }
        shown += c;
    }
    // A cursor of its own inserts at the end without replacing what the user has selected.
    QTextCursor atEnd(document());
    atEnd.movePosition(QTextCursor::End);
    atEnd.insertText(shown);
}

} // namespace ravlen
