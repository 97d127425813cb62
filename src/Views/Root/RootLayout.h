#pragma once
// Where the window's chrome goes: the column of title row, banner stack, main row (sidebar, pane canvas,
// inspector card) and the search and status bars, for a window size and what is shown.

#include <QRect>

#include <optional>
#include <vector>

namespace ravlen {

// What is shown; a change of it is what animates the chrome.
struct ChromeLayout {
    bool bar = false;
    bool sidebar = false;
    bool inspector = false;
    bool status = false;
    bool search = false;
    bool banner = false; // stands for the banner's identity; the view compares identifiers itself
    bool broadcast = false;
    bool operator==(const ChromeLayout&) const = default;
};

struct RootLayoutInput {
    QSize size;
    bool bar = true;
    bool quickTerminal = false;
    bool focusMode = false;
    int titleHeight = 38;
    std::vector<int> bannerHeights; // the broadcast strip, the window banner, the storage warnings
    bool sidebar = false;
    bool inspector = false;
    int searchHeight = 0; // 0: the search bar is closed
    int statusHeight = 0; // 0: no status bar
};

struct RootLayoutResult {
    std::optional<QRect> titleRow;
    std::optional<QRect> peekStrip;
    std::vector<QRect> banners;
    std::optional<QRect> sidebar;
    QRect canvas;
    std::optional<QRect> inspectorCard; // the card itself, without room for its shadow
    std::optional<QRect> search;
    std::optional<QRect> status;
    bool bottomInset = false; // neither the status bar nor the search bar is shown
};

namespace RootLayout {

inline constexpr int peekStripHeight = 12;
inline constexpr int bannerSpacing = 4;
inline constexpr int bannerSidePadding = 6;
inline constexpr int sidebarWidth = 232;
inline constexpr int inspectorWidth = 360;
inline constexpr int inspectorTrailingPadding = 6;
inline constexpr int inspectorBottomPadding = 6;

RootLayoutResult compute(const RootLayoutInput& input);

} // namespace RootLayout

} // namespace ravlen
