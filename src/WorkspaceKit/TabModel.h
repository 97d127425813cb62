#pragma once
// One tab: its panes' descriptors, their split layout, the focus and the zoom, kept in step.

#include "Support/Identifiers.h"
#include "Support/Json.h"
#include "Support/Result.h"
#include "WorkspaceKit/DecodingError.h"
#include "WorkspaceKit/LayoutNode.h"
#include "WorkspaceKit/PaneDescriptor.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

struct TabModel {
    TabID id;
    std::optional<std::string> customTitle;
    LayoutNode layout;
    std::vector<PaneDescriptor> panes; // in the order the panes were added, not the layout's order
    std::optional<PaneID> focusedPane;
    std::optional<PaneID> zoomedPane;

    bool operator==(const TabModel&) const = default;

    // A tab whose focus, when not given, is the layout's first leaf.
    static TabModel make(TabID id, std::optional<std::string> customTitle, LayoutNode layout,
                         std::vector<PaneDescriptor> panes, std::optional<PaneID> focusedPane = std::nullopt,
                         std::optional<PaneID> zoomedPane = std::nullopt);
    // A new tab holding one pane, focused.
    static TabModel single(PaneDescriptor pane, std::optional<std::string> customTitle = std::nullopt);

    const PaneDescriptor* descriptor(const PaneID& pane) const;
    // Applies `change` to the first descriptor with that identifier; nothing when there is none.
    void update(const PaneID& pane, const std::function<void(PaneDescriptor&)>& change);
    // Splits `target` to add `pane` beside it; false (nothing changed) when the target is no leaf
    // or the new identifier already is one.
    bool split(const PaneID& target, SplitAxis axis, PaneDescriptor pane, bool before);
    // Removes the pane's descriptor and leaf; the focus moves to the pane that took its place.
    std::optional<PaneDescriptor> remove(const PaneID& pane);
    bool isEmpty() const { return panes.empty(); }
    bool isConsistent() const;
    // Brings a stored tab back in step: leaves without a descriptor (or seen twice) go, descriptors
    // without a leaf go, and the focus and zoom name leaves.
    void repair();

    json::Json toJson() const;
    static Result<TabModel, DecodingError> fromJson(const json::Json& value);
};

} // namespace ravlen

// A tab hashes by its identifier alone; equal tabs always share it.
template <> struct std::hash<ravlen::TabModel> {
    std::size_t operator()(const ravlen::TabModel& tab) const noexcept {
        return std::hash<ravlen::TabID>{}(tab.id);
    }
};
