/*
 * Computes the strip's geometry from sizes alone, working inwards from both edges and giving the
 * tabs the rest.
 */
#include "Views/TabBar/TabBarLayout.h"

#include <algorithm>

namespace ravlen::TabBarLayout {

namespace {

QRect centred(int x, const QSize& size, int height) {
    return QRect(x, (height - size.height()) / 2, size.width(), size.height());
}

} // namespace

Result compute(const Input& input) {
    const int height = input.size.height();
    Result result;
    int left = leadingSpace;
    if (input.sidebarButton) {
        left += spacing;
        result.sidebarButton = centred(left, *input.sidebarButton, height);
        left += input.sidebarButton->width();
    }
    left += spacing;

    // A strip 800 wide with 70 of button room and a toolbar of 100 puts the toolbar at 620.
    // Without sidebar button or badge the tabs run from 14 to 616.
    int right = input.size.width() - input.buttonRoom - rightMargin - spacing;
    right -= input.toolbar.width();
    result.toolbar = centred(right, input.toolbar, height);
    right -= spacing;
    if (input.privateBadge) {
        right -= input.privateBadge->width();
        result.privateBadge = centred(right, *input.privateBadge, height);
        right -= spacing;
    }
    // Pieces that need more than the strip has leave the tabs zero width, not a negative one.
    result.tabs = QRect(left, 0, std::max(0, right - left), height);
    return result;
}

} // namespace ravlen::TabBarLayout
