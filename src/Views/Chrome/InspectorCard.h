#pragma once
// The rounded card that frames the inspector panel: the panel on the chrome colour, clipped to the
// card, a faint border over it and a soft shadow under it. The widget keeps a margin around the card
// for the shadow.

#include "Views/Kit/ChromeWidget.h"

namespace ravlen {

class InspectorCard : public ChromeWidget {
    Q_OBJECT

public:
    static constexpr double cornerRadius = 10;
    static constexpr int shadowMargin = 5;

    explicit InspectorCard(QWidget* parent = nullptr);

    // The card takes `content` as its child and lays it out over the whole card.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }
    QRect cardRect() const;

    // The border's opacity of the theme's foreground: 60 % high-contrast, 10 % dark, 12 % light.
    static double borderOpacity(const TerminalTheme& theme);
    static double shadowOpacity(const TerminalTheme& theme);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void chromeChanged() override;

private:
    class Border;
    void layoutContent();

    QWidget* content_ = nullptr;
    Border* border_ = nullptr;
};

} // namespace ravlen
