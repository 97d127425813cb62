#pragma once
// A plain-text field that grows downwards with its text between a least and a most number of lines; text
// beyond the most scrolls inside it. Return inserts a line break, as in any multi-line editor.

#include <QPlainTextEdit>

namespace ravlen {

class GrowingTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    GrowingTextEdit(int minimumLines, int maximumLines, QWidget* parent = nullptr);

    // The lines the text takes at the current width, wrapped lines counted.
    int visualLineCount() const;
    // Never taller than this, whatever the lines.
    void setHeightLimit(int pixels);
    // Replaces the text only when it differs, so the caret and scroll stay while the user types.
    void setTextKeepingCaret(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitHeight();

    int minimumLines_;
    int maximumLines_;
    int heightLimit_ = QWIDGETSIZE_MAX;
};

} // namespace ravlen
