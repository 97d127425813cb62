#include "WorkspaceKit/PaneCapacity.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ravlen::PaneCapacity {

namespace {

// Cells that fit along one side, cut toward zero. Out-of-range quotients are pinned first so the
// conversion to an integer is always defined.
std::int64_t cellsAlong(double length, double cell) {
    const double quotient = length / std::max(1.0, cell);
    if (std::isnan(quotient)) {
        return 0;
    }
    return std::int64_t(std::clamp(std::trunc(quotient), -1e12, 1e12));
}

} // namespace

int recommendedMaximum(Size area, Size cellSize) {
    const std::int64_t columns = cellsAlong(area.width, cellSize.width);
    const std::int64_t rows = cellsAlong(area.height, cellSize.height);
    if (columns < 2 * minimumColumns || rows < minimumRows) {
        return 1;
    }
    const bool twoRows = rows >= 2 * minimumRows;
    if (columns < 3 * minimumColumns) {
        return twoRows ? 4 : 2;
    }
    if (columns < 4 * minimumColumns) {
        return twoRows ? 6 : 3;
    }
    return twoRows ? 8 : 3;
}

} // namespace ravlen::PaneCapacity
