// A tab's record and the operations that keep its descriptors, layout, focus and zoom in step.

#include "WorkspaceKit/TabModel.h"

#include <algorithm>
#include <unordered_set>

namespace ravlen {

TabModel TabModel::make(TabID id, std::optional<std::string> customTitle, LayoutNode layout,
                        std::vector<PaneDescriptor> panes, std::optional<PaneID> focusedPane,
                        std::optional<PaneID> zoomedPane) {
    if (!focusedPane) {
        focusedPane = layout.firstPane();
    }
    return TabModel{id, std::move(customTitle), std::move(layout), std::move(panes), focusedPane, zoomedPane};
}

TabModel TabModel::single(PaneDescriptor pane, std::optional<std::string> customTitle) {
    const PaneID id = pane.id;
    return TabModel{TabID::random(), std::move(customTitle), LayoutNode::leaf(id), {std::move(pane)}, id,
                    std::nullopt};
}

const PaneDescriptor* TabModel::descriptor(const PaneID& pane) const {
    const auto found =
        std::find_if(panes.begin(), panes.end(), [&](const PaneDescriptor& d) { return d.id == pane; });
    return found == panes.end() ? nullptr : &*found;
}

void TabModel::update(const PaneID& pane, const std::function<void(PaneDescriptor&)>& change) {
    const auto found =
        std::find_if(panes.begin(), panes.end(), [&](const PaneDescriptor& d) { return d.id == pane; });
    if (found != panes.end()) {
        change(*found);
    }
}

bool TabModel::split(const PaneID& target, SplitAxis axis, PaneDescriptor pane, bool before) {
    if (!layout.split(target, axis, pane.id, before)) {
        return false;
    }
    focusedPane = pane.id;
    zoomedPane.reset();
    panes.push_back(std::move(pane));
    return true;
}

std::optional<PaneDescriptor> TabModel::remove(const PaneID& pane) {
    const auto found =
        std::find_if(panes.begin(), panes.end(), [&](const PaneDescriptor& d) { return d.id == pane; });
    if (found == panes.end()) {
        return std::nullopt;
    }
    const std::vector<PaneID> leaves = layout.panes();
    const auto leaf = std::find(leaves.begin(), leaves.end(), pane);
    const std::size_t position = leaf == leaves.end() ? 0 : std::size_t(leaf - leaves.begin());

    PaneDescriptor removed = std::move(*found);
    panes.erase(found);

    if (auto remaining = layout.removing(pane)) {
        layout = std::move(*remaining);
        if (focusedPane == pane) {
            // The pane that took the removed one's place, or the one before it when it was last.
            const std::vector<PaneID> order = layout.panes();
            focusedPane = order[std::min(position, order.size() - 1)];
        }
    } else {
        // The tab's only pane: the layout keeps naming it, and the caller closes the empty tab.
        focusedPane.reset();
    }
    if (zoomedPane == pane) {
        zoomedPane.reset();
    }
    return removed;
}

bool TabModel::isConsistent() const {
    if (!layout.isWellFormed()) {
        return false;
    }
    const std::vector<PaneID> leaves = layout.panes();
    const std::unordered_set<PaneID> leafSet(leaves.begin(), leaves.end());
    std::unordered_set<PaneID> descriptorSet;
    for (const PaneDescriptor& pane : panes) {
        descriptorSet.insert(pane.id);
    }
    if (leafSet != descriptorSet || panes.size() != leaves.size()) {
        return false;
    }
    if (focusedPane ? !leafSet.contains(*focusedPane) : !panes.empty()) {
        return false;
    }
    return !zoomedPane || leafSet.contains(*zoomedPane);
}

void TabModel::repair() {
    std::unordered_set<PaneID> described;
    for (const PaneDescriptor& pane : panes) {
        described.insert(pane.id);
    }
    std::unordered_set<PaneID> seen;
    std::optional<LayoutNode> working = layout;
    for (const PaneID& leaf : layout.panes()) {
        if (described.contains(leaf) && seen.insert(leaf).second) {
            continue;
        }
        // No descriptor, or named twice: every leaf with that identifier goes.
        if (working) {
            working = working->removing(leaf);
        }
    }

    if (working) {
        layout = working->normalized();
        std::erase_if(panes, [&](const PaneDescriptor& pane) { return !layout.contains(pane.id); });
    } else if (!panes.empty()) {
        layout = LayoutNode::leaf(panes.front().id);
        panes.erase(panes.begin() + 1, panes.end());
    }

    // Every pane gets its own terminal session keyed by its identifier, so a second descriptor
    // with an identifier already seen would be a pane without a session: keep the first.
    std::unordered_set<PaneID> kept;
    std::erase_if(panes, [&](const PaneDescriptor& pane) { return !kept.insert(pane.id).second; });

    if (!focusedPane || !layout.contains(*focusedPane)) {
        focusedPane = layout.firstPane();
    }
    if (zoomedPane && !layout.contains(*zoomedPane)) {
        zoomedPane.reset();
    }
}

} // namespace ravlen
