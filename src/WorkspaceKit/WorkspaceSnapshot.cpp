/*
 * Copies a snapshot under new identifiers and counts its panes. Each tab first gives its
 * descriptors new identifiers and records the old and new pairs; its layout, focus and zoom are
 * then translated through that map. The map lives for one tab, so a pane identifier found in two
 * tabs gets two new ones.
 */
#include "WorkspaceKit/WorkspaceSnapshot.h"

#include <unordered_map>

namespace ravlen {

namespace {

std::optional<PaneID> mapped(const std::optional<PaneID>& old,
                             const std::unordered_map<PaneID, PaneID>& renames) {
    if (!old) {
        return std::nullopt;
    }
    const auto found = renames.find(*old);
    // An identifier with no descriptor has no new name, so a focus or zoom on it is dropped.
    return found == renames.end() ? std::nullopt : std::optional<PaneID>(found->second);
}

TabModel reidentified(const TabModel& source) {
    TabModel copy{TabID::random(), source.customTitle, source.layout, {}, std::nullopt, std::nullopt};
    std::unordered_map<PaneID, PaneID> renames;
    for (const PaneDescriptor& pane : source.panes) {
        PaneDescriptor renamed = pane;
        renamed.id = PaneID::random();
        renames[pane.id] = renamed.id; // a later duplicate's pair replaces the earlier one
        copy.panes.push_back(std::move(renamed));
    }
    // Split identifiers stay; leaves without a descriptor keep their identifiers.
    copy.layout = source.layout.mapPanes([&](const PaneID& pane) {
        // With two descriptors for pane A renamed to X and then Y, the leaf A becomes Y and X has
        // no leaf.
        const auto found = renames.find(pane);
        return found == renames.end() ? pane : found->second;
    });
    copy.focusedPane = mapped(source.focusedPane, renames);
    copy.zoomedPane = mapped(source.zoomedPane, renames);
    return copy;
}

} // namespace

WorkspaceSnapshot WorkspaceSnapshot::instantiated() const {
    WorkspaceSnapshot copy{Uuid::random(), name, {}, savedAt};
    for (const WindowModel& window : windows) {
        WindowModel renamed = window;
        renamed.id = WindowID::random();
        renamed.tabs.clear();
        renamed.selectedTab.reset();
        for (const TabModel& tab : window.tabs) {
            renamed.tabs.push_back(reidentified(tab));
            // If two tabs share the selected identifier, the first one wins.
            if (window.selectedTab == tab.id && !renamed.selectedTab) {
                renamed.selectedTab = renamed.tabs.back().id;
            }
        }
        // An unset selection, or one that names no tab, falls to the first tab.
        if (!renamed.selectedTab && !renamed.tabs.empty()) {
            renamed.selectedTab = renamed.tabs.front().id;
        }
        copy.windows.push_back(std::move(renamed));
    }
    return copy;
}

std::size_t WorkspaceSnapshot::paneCount() const {
    std::size_t count = 0;
    for (const WindowModel& window : windows) {
        count += window.paneCount();
    }
    return count;
}

} // namespace ravlen
