/*
 * Finds the side of a pane that a drop falls nearest to, and turns pane and tab identifiers into
 * drag texts and back. Both kinds share payload and parsePayload and differ only in their prefix,
 * so a tab's text is never read as a pane.
 */
#include "AppCore/PaneDrag.h"

#include <array>
#include <utility>

namespace ravlen::PaneDrag {

DropEdge edge(double x, double y) {
    const std::array<std::pair<DropEdge, double>, 4> candidates{
        {{DropEdge::left, x}, {DropEdge::right, 1 - x}, {DropEdge::top, y}, {DropEdge::bottom, 1 - y}}};
    auto nearest = candidates.front();
    for (const auto& candidate : candidates) {
        // Strictly smaller, so a tie keeps the earlier candidate: at (0.5, 0.5) all four distances
        // are 0.5 and left stays, while at (0.9, 0.3) right wins with about 0.1.
        if (candidate.second < nearest.second)
            nearest = candidate;
    }
    return nearest.first;
}

std::string payload(std::string_view prefix, const Uuid& id) {
    return std::string(prefix) + id.text();
}

std::optional<Uuid> parsePayload(std::string_view text, std::string_view prefix) {
    if (!text.starts_with(prefix))
        return std::nullopt;
    return Uuid::parse(text.substr(prefix.size()));
}

std::string panePayload(const PaneID& pane) {
    return payload(payloadPrefix, pane.raw());
}

std::optional<PaneID> paneFromPayload(std::string_view text) {
    if (const auto id = parsePayload(text, payloadPrefix))
        return PaneID(*id);
    return std::nullopt;
}

std::string tabPayload(const TabID& tab) {
    return payload(tabPayloadPrefix, tab.raw());
}

std::optional<TabID> tabFromPayload(std::string_view text) {
    if (const auto id = parsePayload(text, tabPayloadPrefix))
        return TabID(*id);
    return std::nullopt;
}

} // namespace ravlen::PaneDrag
