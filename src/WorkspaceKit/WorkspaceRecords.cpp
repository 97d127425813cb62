/*
 * Builds tabs and windows with their default focus and selection, and counts panes from the
 * snapshot down through its windows to the descriptors in each tab.
 */
#include "WorkspaceKit/WorkspaceSnapshot.h"

namespace ravlen {

TabModel TabModel::make(TabID id, std::optional<std::string> customTitle, LayoutNode layout,
                        std::vector<PaneDescriptor> panes, std::optional<PaneID> focusedPane,
                        std::optional<PaneID> zoomedPane) {
    // The default is read from the layout here because the return below moves the layout away. A
    // focus that was passed in is kept unchecked.
    if (!focusedPane) {
        focusedPane = layout.firstPane();
    }
    return TabModel{id, std::move(customTitle), std::move(layout), std::move(panes), focusedPane, zoomedPane};
}

WindowModel WindowModel::make(WindowID id, std::vector<TabModel> tabs, std::optional<TabID> selectedTab,
                              std::optional<Rect> frame, std::optional<ScreenReference> screen, bool isFullScreen,
                              std::optional<std::int64_t> screenSlot) {
    // front() needs a tab, so an empty list leaves the selection unset.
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

std::size_t WorkspaceSnapshot::paneCount() const {
    std::size_t count = 0;
    for (const WindowModel& window : windows) {
        count += window.paneCount();
    }
    return count;
}

} // namespace ravlen
