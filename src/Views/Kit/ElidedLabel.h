#pragma once
// A one-line plain-text label that gives up the head, middle or tail of its text, as "…", when it is too
// narrow. A text longer than any line can show is cut to its ends by whole characters before it is laid
// out, so a name of a hundred thousand characters costs what a screenful does.

#include <QLabel>

namespace ravlen {

class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(Qt::TextElideMode mode, QWidget* parent = nullptr);

    // The most characters laid out from each end of a text: more than any line shows.
    static constexpr qsizetype laidOutEnd = 1000;
    // The text as a label lays it out: a text longer than twice laidOutEnd is cut, at the edges of whole
    // user-perceived characters, to its first laidOutEnd characters (ElideRight), its last (ElideLeft) or
    // both (ElideMiddle), "…" standing for what was cut.
    static QString laidOutText(const QString& text, Qt::TextElideMode mode);

    void setFullText(const QString& text);
    QString fullText() const { return fullText_; }

    // Wide enough for the whole text; it can shrink to a few characters.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    Qt::TextElideMode mode_;
    QString fullText_;
    QString laidOut_; // laidOutText(fullText_)
};

} // namespace ravlen
