#include "AppCore/PaneDrag.h"

#include <array>
#include <utility>

namespace ravlen::PaneDrag {

DropEdge edge(double x, double y) {
    const std::array<std::pair<DropEdge, double>, 4> candidates{
        {{DropEdge::left, x}, {DropEdge::right, 1 - x}, {DropEdge::top, y}, {DropEdge::bottom, 1 - y}}};
    auto nearest = candidates.front();
    for (const auto& candidate : candidates) {
        if (candidate.second < nearest.second)
            nearest = candidate;
    }
    return nearest.first;
}

} // namespace ravlen::PaneDrag
