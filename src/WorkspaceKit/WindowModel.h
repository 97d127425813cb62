#pragma once
// One window: its tabs in tab-bar order and where it was on screen.

#include "Support/Identifiers.h"
#include "Support/Json.h"
#include "Support/Result.h"
#include "WorkspaceKit/DecodingError.h"
#include "WorkspaceKit/Geometry.h"
#include "WorkspaceKit/ScreenReference.h"
#include "WorkspaceKit/TabModel.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace ravlen {

struct WindowModel {
    WindowID id;
    std::vector<TabModel> tabs;
    std::optional<TabID> selectedTab;
    std::optional<Rect> frame; // before full screen, for a full-screen window
    std::optional<ScreenReference> screen;
    bool isFullScreen = false;
    std::optional<std::int64_t> screenSlot; // a preset's display ordinal, used when there is no frame

    bool operator==(const WindowModel&) const = default;

    // A window whose selection, when not given, is its first tab.
    static WindowModel make(WindowID id, std::vector<TabModel> tabs,
                            std::optional<TabID> selectedTab = std::nullopt,
                            std::optional<Rect> frame = std::nullopt,
                            std::optional<ScreenReference> screen = std::nullopt, bool isFullScreen = false,
                            std::optional<std::int64_t> screenSlot = std::nullopt);

    // Descriptors are counted, not layout leaves.
    std::size_t paneCount() const;

    json::Json toJson() const;
    static Result<WindowModel, DecodingError> fromJson(const json::Json& value);
};

} // namespace ravlen

template <> struct std::hash<ravlen::WindowModel> {
    std::size_t operator()(const ravlen::WindowModel& window) const noexcept;
};
