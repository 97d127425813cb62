#pragma once
// The saved identity of the display a window was on.

#include "Support/Json.h"
#include "Support/Result.h"
#include "WorkspaceKit/DecodingError.h"
#include "WorkspaceKit/Geometry.h"

#include <cstdint>
#include <functional>
#include <string>

namespace ravlen {

struct ScreenReference {
    std::uint32_t displayID = 0;
    std::string name;
    Rect frame; // global display space: origin at the primary display's bottom left, y upward
    bool isMain = false;

    // Frames compare by the area they cover (standardised form).
    bool operator==(const ScreenReference& other) const {
        return displayID == other.displayID && name == other.name && frame.sameArea(other.frame) &&
               isMain == other.isMain;
    }

    json::Json toJson() const;
    static Result<ScreenReference, DecodingError> fromJson(const json::Json& value);
};

// [[x, y], [width, height]]
json::Json rectToJson(const Rect& rect);
Result<Rect, DecodingError> rectFromJson(const json::Json& value);

} // namespace ravlen

template <> struct std::hash<ravlen::ScreenReference> {
    std::size_t operator()(const ravlen::ScreenReference& screen) const noexcept;
};
