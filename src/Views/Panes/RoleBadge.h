#pragma once
// A pane's role (a preset's label for it) as a small upper-case capsule in the header.

#include <QColor>
#include <QWidget>

namespace ravlen {

class RoleBadge : public QWidget {
    Q_OBJECT

public:
    explicit RoleBadge(QWidget* parent = nullptr);

    // The text is shown in upper case.
    void setRole(const QString& role);
    QString shownText() const { return shown_; }
    void setColours(const QColor& fill, const QColor& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString shown_;
    QColor fill_;
    QColor text_;
};

} // namespace ravlen
