#pragma once
// The strip that stays while the selected tab broadcasts typed input, with its Stop Broadcasting button.

#include "Views/Kit/ChromeWidget.h"

class QLabel;
class QPushButton;

namespace ravlen {

class SymbolView;

class BroadcastBanner : public ChromeWidget {
    Q_OBJECT

public:
    explicit BroadcastBanner(QWidget* parent = nullptr);

    // The number of panes of the selected tab (0 without one).
    void setPaneCount(int count);
    int paneCount() const { return count_; }
    QString text() const;
    QPushButton* stopButton() const { return stop_; }

    static QString textFor(int count);
    static QString accessibilityLabelFor(int count);

signals:
    void stopRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void chromeChanged() override;

private:
    int count_ = -1;
    SymbolView* icon_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* stop_ = nullptr;
};

} // namespace ravlen
