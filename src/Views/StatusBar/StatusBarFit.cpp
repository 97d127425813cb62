/*
 * Finds the item widths by a binary search over caps, measuring each candidate cap with the same
 * function that produces the final widths.
 */
#include "Views/StatusBar/StatusBarFit.h"

#include <algorithm>
#include <cstddef>
#include <numeric>

namespace ravlen::StatusBarFit {

namespace {

// A minimum above the natural width counts as the natural width, so no item is ever widened. Both
// lists need one entry per item.
std::vector<int> capped(const std::vector<int>& natural, const std::vector<int>& minimum, int cap) {
    std::vector<int> result(natural.size());
    for (std::size_t index = 0; index < natural.size(); ++index)
        result[index] = std::max(std::min(natural[index], cap), std::min(minimum[index], natural[index]));
    return result;
}

long total(const std::vector<int>& values) {
    return std::accumulate(values.begin(), values.end(), 0L);
}

} // namespace

std::vector<int> widths(const std::vector<int>& natural, const std::vector<int>& minimum, int available) {
    if (total(natural) <= available || natural.empty())
        return natural;
    // The total under a cap grows with the cap, so the largest cap that fits is found by halving.
    int low = 0;
    int high = *std::max_element(natural.begin(), natural.end());
    while (low < high) {
        // Rounds up so that `low = middle` always advances: with low 4 and high 5, rounding down
        // would give 4 forever.
        const int middle = low + (high - low + 1) / 2;
        if (total(capped(natural, minimum, middle)) <= available) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return capped(natural, minimum, low);
}

} // namespace ravlen::StatusBarFit
