#pragma once
// The hit area of one divider of a split, as the pane canvas lays it out.

#include "Support/Uuid.h"
#include "WorkspaceKit/Geometry.h"
#include "WorkspaceKit/LayoutEnums.h"

#include <cstdint>
#include <functional>

namespace ravlen {

struct DividerHandle {
    Uuid splitID;           // the split whose divider this is
    std::int64_t index = 0; // between children `index` and `index + 1`
    SplitAxis axis = SplitAxis::horizontal;
    Rect rect;               // centred on the gap after child `index`
    double parentLength = 0; // the split's length along its axis minus its gaps: what its shares divide
    bool operator==(const DividerHandle&) const = default;
};

} // namespace ravlen

template <> struct std::hash<ravlen::DividerHandle> {
    std::size_t operator()(const ravlen::DividerHandle& handle) const noexcept;
};
