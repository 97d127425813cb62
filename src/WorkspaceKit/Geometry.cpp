#include "WorkspaceKit/Geometry.h"

#include <functional>

namespace ravlen {

std::size_t hashDouble(double value) {
    // Adding zero turns -0.0 into +0.0, which compares equal and so must hash equal.
    return std::hash<double>{}(value + 0.0);
}

std::size_t hashRect(const Rect& rect) {
    const Rect standard = rect.standardized();
    std::size_t seed = hashDouble(standard.x);
    hashCombine(seed, hashDouble(standard.y));
    hashCombine(seed, hashDouble(standard.width));
    hashCombine(seed, hashDouble(standard.height));
    return seed;
}

} // namespace ravlen
