// The difference of two display lists.

#include "WindowManager/ScreenChange.h"

#include <unordered_map>

namespace ravlen {

namespace {

// The first descriptor with each number stands for it; later ones are ignored.
std::unordered_map<std::uint32_t, const ScreenDescriptor*>
byNumber(std::span<const ScreenDescriptor> screens) {
    std::unordered_map<std::uint32_t, const ScreenDescriptor*> map;
    for (const ScreenDescriptor& screen : screens) {
        map.emplace(screen.id, &screen);
    }
    return map;
}

} // namespace

ScreenChange ScreenChange::between(std::span<const ScreenDescriptor> earlier,
                                   std::span<const ScreenDescriptor> current) {
    const auto before = byNumber(earlier);
    const auto now = byNumber(current);
    ScreenChange change;
    for (const ScreenDescriptor& screen : current) {
        if (!before.contains(screen.id)) {
            change.added.push_back(screen.id);
        }
    }
    for (const ScreenDescriptor& screen : earlier) {
        if (!now.contains(screen.id)) {
            change.removed.push_back(screen.id);
        }
    }
    for (const ScreenDescriptor& screen : current) {
        const auto found = before.find(screen.id);
        if (found == before.end()) {
            continue;
        }
        const ScreenDescriptor& old = *found->second;
        // A scale that is not a number never equals anything, so it always counts as changed.
        if (screen.frame != old.frame || screen.visibleFrame != old.visibleFrame ||
            !(screen.scale == old.scale)) {
            change.changed.push_back(screen.id);
        }
    }
    return change;
}

} // namespace ravlen
