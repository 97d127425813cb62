/*
 * Fills in a window's default selection and adds up the panes of its tabs.
 */
#include "WorkspaceKit/WindowModel.h"

namespace ravlen {

WindowModel WindowModel::make(WindowID id, std::vector<TabModel> tabs, std::optional<TabID> selectedTab,
                              std::optional<Rect> frame, std::optional<ScreenReference> screen,
                              bool isFullScreen, std::optional<std::int64_t> screenSlot) {
    // A given selection is kept without checking that a tab has it; with no tabs the selection
    // stays unset.
    if (!selectedTab && !tabs.empty()) {
        selectedTab = tabs.front().id;
    }
    return WindowModel{id, std::move(tabs), selectedTab, frame, std::move(screen), isFullScreen, screenSlot};
}

std::size_t WindowModel::paneCount() const {
    std::size_t count = 0;
    for (const TabModel& tab : tabs) {
        count += tab.panes.size();
    }
    return count;
}

} // namespace ravlen
