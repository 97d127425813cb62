#pragma once
// What differs between an earlier and a current list of displays.

#include "WindowManager/ScreenDescriptor.h"

#include <cstdint>
#include <span>
#include <vector>

namespace ravlen {

struct ScreenChange {
    std::vector<std::uint32_t> added;   // in the order of the current list
    std::vector<std::uint32_t> removed; // in the order of the earlier list
    // Present in both with another frame, visible frame or scale (a name or primary flag alone is
    // no change), in the order of the current list.
    std::vector<std::uint32_t> changed;

    bool isEmpty() const { return added.empty() && removed.empty() && changed.empty(); }
    bool operator==(const ScreenChange&) const = default;

    static ScreenChange between(std::span<const ScreenDescriptor> earlier,
                                std::span<const ScreenDescriptor> current);
};

} // namespace ravlen
