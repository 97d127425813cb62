#pragma once
// A shortcut shown as one key cap: the text verbatim on a faint rounded cap.

#include "Views/Kit/ChromeWidget.h"

namespace ravlen {

class KeyCaps : public ChromeWidget {
    Q_OBJECT

public:
    explicit KeyCaps(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace ravlen
