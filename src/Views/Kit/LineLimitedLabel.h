#pragma once
// A wrapping, selectable plain-text label that shows at most a number of lines, the last one ending in
// "…" when the text goes on.

#include <QLabel>

namespace ravlen {

class LineLimitedLabel : public QLabel {
    Q_OBJECT

public:
    LineLimitedLabel(int maximumLines, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return fullText_; }
    // The lines shown at the current width.
    int shownLineCount() const { return shownLines_; }
    // The height of the lines the full text takes at `width`, at most the maximum: the text shown now
    // was cut for the current width, which a layout asking about another width must not see.
    int heightForWidth(int width) const override;

    // The text cut to `maximumLines` lines of `width` pixels in `font`, with the number of lines shown.
    static std::pair<QString, int> limited(const QString& text, const QFont& font, int width,
                                           int maximumLines);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relayout();

    int maximumLines_;
    QString fullText_;
    int shownLines_ = 0;
};

} // namespace ravlen
