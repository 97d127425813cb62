#pragma once
// A named, dated set of windows: the last session, a saved workspace or a built preset.

#include "Support/Iso8601.h"
#include "Support/Json.h"
#include "Support/Result.h"
#include "Support/Uuid.h"
#include "WorkspaceKit/DecodingError.h"
#include "WorkspaceKit/WindowModel.h"

#include <string>
#include <vector>

namespace ravlen {

struct WorkspaceSnapshot {
    Uuid id;
    std::string name;
    std::vector<WindowModel> windows; // in opening order
    SystemTime savedAt;

    bool operator==(const WorkspaceSnapshot&) const = default;

    std::size_t paneCount() const;

    // A copy with new snapshot, window, tab and pane identifiers, so one saved workspace can be
    // open more than once; layouts, focus, zoom and selections follow the new identifiers.
    WorkspaceSnapshot instantiated() const;

    // "savedAt" is ISO-8601 text in UTC to whole seconds.
    json::Json toJson() const;
    static Result<WorkspaceSnapshot, DecodingError> fromJson(const json::Json& value);
};

} // namespace ravlen

template <> struct std::hash<ravlen::WorkspaceSnapshot> {
    std::size_t operator()(const ravlen::WorkspaceSnapshot& snapshot) const noexcept;
};
