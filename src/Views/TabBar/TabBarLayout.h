#pragma once
// Where the pieces of the tab strip go, from left to right: a 10-point leading space, the sidebar
// button, the scrolling tabs taking what is left, the private badge, the toolbar, a 6-point margin,
// then the room the window's menu and window buttons take at the right edge. Pieces are 4 points
// apart and centred vertically.

#include <QRect>
#include <QSize>

#include <optional>

namespace ravlen::TabBarLayout {

inline constexpr int leadingSpace = 10;
inline constexpr int spacing = 4;
inline constexpr int rightMargin = 6;

struct Input {
    QSize size;
    std::optional<QSize> sidebarButton; // none in the quick terminal
    std::optional<QSize> privateBadge;  // none while private mode is off
    QSize toolbar;
    int buttonRoom = 0; // none in full screen and in the quick terminal
};

struct Result {
    std::optional<QRect> sidebarButton;
    QRect tabs;
    std::optional<QRect> privateBadge;
    QRect toolbar;
    bool operator==(const Result&) const = default;
};

Result compute(const Input& input);

} // namespace ravlen::TabBarLayout
