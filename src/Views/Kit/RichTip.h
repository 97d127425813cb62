#pragma once
// The icon buttons' own tooltip: the help text and the shortcut on a small floating capsule. It takes
// no pointer input and is hidden from accessibility (the button already carries its help as its name).

#include "Views/Kit/ChromeWidget.h"

namespace ravlen {

class RichTip : public ChromeWidget {
    Q_OBJECT

public:
    explicit RichTip(QWidget* parent = nullptr);

    void setContent(const QString& title, const QString& shortcut);
    QString title() const { return title_; }
    QString shortcut() const { return shortcut_; }

    QSize sizeHint() const override;
    // The capsule inside the widget, which keeps room around it for the shadow.
    QRectF capsuleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title_;
    QString shortcut_;
};

} // namespace ravlen
