#pragma once
// The one explanatory text that fills a panel's body when it has nothing to list.

#include "Views/Kit/WindowColours.h"

#include <QWidget>

class QLabel;

namespace ravlen {

class PanelMessage : public QWidget {
    Q_OBJECT

public:
    explicit PanelMessage(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;
    void setThemePalette(const WindowColours& palette);

    QLabel* label() const { return label_; }

private:
    QLabel* label_;
};

} // namespace ravlen
