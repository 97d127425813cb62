#pragma once
// The answer's text, plain, read-only and selectable. Text that continues what is shown is appended to
// the end of the document, a frame's worth at a time, and never laid out again from the start: a long
// answer grows on screen while the window keeps answering, and a selection in it stays. A line longer
// than `maximumShownLineLength` is shown broken into pieces of that length, since the editor lays out a
// line whole each time it changes. The field grows with the text up to `maximumLines` and scrolls
// inside beyond that.

#include "Panels/Kit/GrowingTextEdit.h"

#include <QElapsedTimer>
#include <QTimer>

#include <string>

namespace ravlen {

class AnswerText final : public GrowingTextEdit {
    Q_OBJECT

public:
    static constexpr int maximumLines = 1000;
    static constexpr int maximumShownLineLength = 2000;
    // Once a frame the text waiting is appended for at most half the frame, a piece of at most
    // `appendBytes` at a time; the window paints and reads input in between.
    static constexpr int frameMilliseconds = 16;
    static constexpr int appendMillisecondsPerFrame = 8;
    static constexpr std::size_t appendBytes = 16 * 1024;

    explicit AnswerText(QWidget* parent = nullptr);

    // Shows `text`: only its new part when it continues the text given before, else it alone.
    void setAnswerText(const std::string& text);
    // All the text given is in the document.
    bool isCaughtUp() const { return appended_ == given_.size(); }

private:
    void appendForAFrame();
    void appendPiece();

    std::string given_;
    std::size_t appended_ = 0; // bytes of `given_` in the document
    int shownLineLength_ = 0;  // characters on the document's last line
    QTimer feeder_;
};

} // namespace ravlen
