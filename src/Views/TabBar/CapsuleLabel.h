#pragma once
// A short text, optionally after a symbol, on a filled capsule: the pane-count badge of a tab and the
// strip's private-mode badge. Clicks on it go nowhere else.

#include "Views/Kit/ChromeWidget.h"

#include <QColor>
#include <QFont>
#include <QMargins>
#include <QSize>
#include <QString>

#include <optional>
#include <string>

namespace ravlen {

class CapsuleLabel : public ChromeWidget {
    Q_OBJECT

public:
    struct Look {
        QFont font;
        QMargins padding;
        QColor fill;
        QColor text;
        std::string symbol; // none when empty
        bool operator==(const Look&) const = default;
    };

    explicit CapsuleLabel(QWidget* parent = nullptr);

    void setText(const QString& text);
    void setLook(const Look& look);
    QString text() const { return text_; }
    const Look& look() const { return look_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    double symbolWidth() const;

    QString text_;
    Look look_;
    mutable std::optional<QSize> size_; // measured for text_ and look_
};

} // namespace ravlen
