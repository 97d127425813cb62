/*
 * Fills the window from both ends: title or peek row and banners push the top down, status and
 * search bars push the bottom up, and the main row gets what remains. It is a pure function of its
 * input, so equal inputs give equal rectangles.
 */
#include "Views/Root/RootLayout.h"

#include <algorithm>

namespace ravlen::RootLayout {

RootLayoutResult compute(const RootLayoutInput& input) {
    RootLayoutResult result;
    const int width = input.size.width();
    const int height = input.size.height();
    int top = 0;
    if (input.bar) {
        result.titleRow = QRect(0, 0, width, input.titleHeight);
        top = input.titleHeight;
    } else if (!input.quickTerminal) {
        result.peekStrip = QRect(0, 0, width, peekStripHeight);
        top = peekStripHeight;
    }

    const int side = input.focusMode ? 0 : bannerSidePadding;
    for (std::size_t index = 0; index < input.bannerHeights.size(); ++index) {
        if (index > 0) {
            top += bannerSpacing;
        }
        result.banners.emplace_back(side, top, std::max(0, width - 2 * side), input.bannerHeights[index]);
        top += input.bannerHeights[index];
    }
    // The gap after the last banner separates it from the main row. With a 38 title row and
    // banners of 30 and 20, the banners start at 38 and 72 and the main row at 96.
    if (!input.bannerHeights.empty()) {
        top += bannerSpacing;
    }

    int bottom = height;
    if (input.statusHeight > 0) {
        result.status = QRect(0, bottom - input.statusHeight, width, input.statusHeight);
        bottom -= input.statusHeight;
    }
    if (input.searchHeight > 0) {
        result.search = QRect(0, bottom - input.searchHeight, width, input.searchHeight);
        bottom -= input.searchHeight;
    }
    result.bottomInset = input.statusHeight == 0 && input.searchHeight == 0;

    const int rowHeight = std::max(0, bottom - top);
    int left = 0;
    int right = width;
    if (input.sidebar) {
        result.sidebar = QRect(0, top, sidebarWidth, rowHeight);
        left = sidebarWidth;
    }
    if (input.inspector) {
        const int bottomPadding = result.bottomInset ? inspectorBottomPadding : 0;
        // The canvas ends where the card begins. At width 1000 the card starts at 634, so with the
        // sidebar the canvas is 402 wide.
        right = width - inspectorTrailingPadding - inspectorWidth;
        result.inspectorCard = QRect(right, top, inspectorWidth, std::max(0, rowHeight - bottomPadding));
    }
    result.canvas = QRect(left, top, std::max(0, right - left), rowHeight);
    return result;
}

} // namespace ravlen::RootLayout
