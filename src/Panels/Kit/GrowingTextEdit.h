#pragma once
// A wrapping plain-text field that grows downwards with its text between a least and a most number of
// lines, and optionally up to a pixel height; text beyond that scrolls inside it. Tab moves the focus.
// Return either inserts a line break, as in any multi-line editor, or goes on to the widget around it
// (a sheet's default button) for a field that takes no typed line break.

#include <QPlainTextEdit>

namespace ravlen {

class GrowingTextEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    enum class ReturnKey { breaksLine, passesOn };

    GrowingTextEdit(int minimumLines, int maximumLines, ReturnKey returnKey = ReturnKey::breaksLine,
                    QWidget* parent = nullptr);

    // The lines the text takes at the current width, wrapped lines counted, up to the most it grows
    // to: counting stops there, so a long text costs no more to fit than one that just fills it.
    int visualLineCount() const;
    // Never taller than this, whatever the lines.
    void setHeightLimit(int pixels);
    // Replaces the text only when it differs, so the caret and scroll stay while the user types.
    void setTextKeepingCaret(const QString& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fitHeight();

    int minimumLines_;
    int maximumLines_;
    ReturnKey returnKey_;
    int heightLimit_ = QWIDGETSIZE_MAX;
    // The last fit reached the most lines: text added after it cannot make the field taller.
    bool full_ = false;
};

} // namespace ravlen
