// Placing many windows at once: bringing windows back within reach after a display change, and
// placing (and tiling) the windows of a workspace being opened.

#include "WindowManager/PlacementEngine.h"

#include <algorithm>
#include <cmath>

namespace ravlen::PlacementEngine {

namespace {

// Tiles sit inside the visible frame inset by this much, with this gap between cells.
constexpr double tileInset = 8;
constexpr double tileGap = 8;

const ScreenDescriptor* withNumber(std::uint32_t id, Screens screens) {
    const auto found =
        std::find_if(screens.begin(), screens.end(), [&](const ScreenDescriptor& s) { return s.id == id; });
    return found == screens.end() ? nullptr : &*found;
}

std::optional<Placement> rescued(const Rect& frame, Screens previousScreens, Screens currentScreens,
                                 const ScreenDescriptor& fallback) {
    if (isReachable(frame, currentScreens)) {
        const auto holder = screenContaining(frame, currentScreens);
        if (!holder || holder->visibleFrame.contains(frame)) {
            return std::nullopt;
        }
        // Only a display whose usable area changed pulls a window in; one that the user left
        // hanging over an unchanged edge stays where it is.
        const ScreenDescriptor* before = withNumber(holder->id, previousScreens);
        if (before != nullptr && before->visibleFrame != holder->visibleFrame) {
            return Placement{clamp(frame, holder->visibleFrame), holder->id,
                             PlacementReason::screenGeometryChanged};
        }
        return std::nullopt;
    }
    const auto previous = screenContaining(frame, previousScreens);
    if (previous) {
        if (const auto matched = match(previous->reference(), currentScreens)) {
            return Placement{move(frame, previous->frame, matched->screen), matched->screen.id,
                             matched->reason};
        }
    }
    return Placement{move(frame, previous ? previous->frame : frame, fallback), fallback.id,
                     PlacementReason::screenMissing};
}

} // namespace

std::unordered_map<WindowID, Placement> rescue(const std::unordered_map<WindowID, Rect>& windows,
                                               Screens previousScreens, Screens currentScreens) {
    std::unordered_map<WindowID, Placement> placements;
    const auto fallback = fallbackScreen(currentScreens);
    if (!fallback) {
        return placements;
    }
    // Identifiers order as their upper-case UUID text does. Each window is decided on its own, so
    // the order only makes the walk repeatable.
    std::vector<WindowID> order;
    for (const auto& [id, frame] : windows) {
        order.push_back(id);
    }
    std::sort(order.begin(), order.end());
    for (const WindowID& id : order) {
        if (auto placement = rescued(windows.at(id), previousScreens, currentScreens, *fallback)) {
            placements.emplace(id, *placement);
        }
    }
    return placements;
}

std::vector<Rect> tile(std::int64_t count, const Rect& rect, double gap) {
    std::vector<Rect> cells;
    if (count < 1) {
        return cells;
    }
    const Rect area = rect.standardized();
    const auto columns = std::int64_t(std::ceil(std::sqrt(double(count))));
    const std::int64_t rows = (count + columns - 1) / columns;
    const double cellWidth = (area.width - double(columns - 1) * gap) / double(columns);
    const double cellHeight = (area.height - double(rows - 1) * gap) / double(rows);
    for (std::int64_t index = 0; index < count; ++index) {
        const std::int64_t row = index / columns;
        const std::int64_t column = index % columns;
        // Rows run down from the top edge: y grows upward in this space.
        const Rect cell{area.minX() + double(column) * (cellWidth + gap),
                        area.maxY() - double(row + 1) * cellHeight - double(row) * gap, cellWidth,
                        cellHeight};
        cells.push_back(cell.integral());
    }
    return cells;
}

std::unordered_map<WindowID, Placement> arrange(const std::vector<WindowModel>& windows, Screens screens) {
    std::unordered_map<WindowID, Placement> placements;
    if (!fallbackScreen(screens)) {
        return placements;
    }
    // Windows that got a new window's frame, grouped by display in list order.
    std::vector<std::pair<std::uint32_t, std::vector<WindowID>>> groups;
    for (std::size_t index = 0; index < windows.size(); ++index) {
        const WindowModel& window = windows[index];
        auto placement =
            resolve(window.frame, window.screen, window.screenSlot, screens, std::int64_t(index));
        if (!placement) {
            continue;
        }
        placements.insert_or_assign(window.id, *placement);
        if (placement->reason != PlacementReason::defaultPlacement) {
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(),
                                  [&](const auto& g) { return g.first == placement->screenID; });
        if (group == groups.end()) {
            groups.push_back({placement->screenID, {}});
            group = groups.end() - 1;
        }
        group->second.push_back(window.id);
    }
    for (const auto& [screenID, members] : groups) {
        if (members.size() < 2) {
            continue;
        }
        const ScreenDescriptor& screen = *withNumber(screenID, screens);
        const Rect visible = screen.visibleFrame.standardized();
        const Rect inset{visible.x + tileInset, visible.y + tileInset, visible.width - 2 * tileInset,
                         visible.height - 2 * tileInset};
        const std::vector<Rect> cells = tile(std::int64_t(members.size()), inset, tileGap);
        for (std::size_t k = 0; k < members.size(); ++k) {
            placements.insert_or_assign(
                members[k], Placement{clamp(cells[k], visible), screenID, PlacementReason::defaultPlacement});
        }
    }
    return placements;
}

} // namespace ravlen::PlacementEngine
