#pragma once
// The head of every inspector panel: a semibold title, a secondary subtitle cut after two lines, an
// optional refresh button at the trailing edge, and a hairline over the bottom edge that takes no height.

#include "Views/Kit/WindowColours.h"

#include <QWidget>

#include <functional>

class QLabel;

namespace ravlen {

class IconButton;
class LineLimitedLabel;

class PanelHeader : public QWidget {
    Q_OBJECT

public:
    // Without `refresh` the header has no button.
    PanelHeader(const QString& title, const QString& subtitle, std::function<void()> refresh = {},
                QWidget* parent = nullptr);

    void setThemePalette(const WindowColours& palette);

    QLabel* titleLabel() const { return title_; }
    LineLimitedLabel* subtitleLabel() const { return subtitle_; }
    IconButton* refreshButton() const { return refreshButton_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    LineLimitedLabel* subtitle_;
    IconButton* refreshButton_ = nullptr;
    WindowColours palette_;
};

} // namespace ravlen
