#pragma once
// One message row of the window's banner stack: a tone icon, the text (selectable, at most three
// lines) and, when it can be dismissed, a Dismiss button. It never goes away by itself.

#include "AppCore/WindowState.h"
#include "Views/Kit/ChromeWidget.h"

#include <functional>

namespace ravlen {

class IconButton;
class LineLimitedLabel;
class Scheduler;
class SymbolView;

struct BannerTone {
    RGBColor colour;
    const char* symbol = "";
};
// Info in the accent, warnings in yellow, errors in red (bright forms on dark themes).
BannerTone bannerTone(Banner::Style style, const WindowColours& palette);

class BannerView : public ChromeWidget {
    Q_OBJECT

public:
    static constexpr int maximumLines = 3;

    explicit BannerView(QWidget* parent = nullptr, Scheduler* scheduler = nullptr);

    // With no dismiss callback the row has no button (a storage warning stays while it exists).
    void setBanner(const Banner& banner, std::function<void()> dismiss);
    const Banner& banner() const { return banner_; }
    IconButton* dismissButton() const { return dismissButton_; }
    LineLimitedLabel* textLabel() const { return text_; }
    SymbolView* icon() const { return icon_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void chromeChanged() override;

private:
    Banner banner_;
    std::function<void()> dismiss_;
    SymbolView* icon_ = nullptr;
    LineLimitedLabel* text_ = nullptr;
    IconButton* dismissButton_ = nullptr;
};

} // namespace ravlen
