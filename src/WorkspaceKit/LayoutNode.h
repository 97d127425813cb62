#pragma once
// The split layout tree of a tab: leaves name panes, splits divide their rectangle among two or
// more children in stored shares. A plain value; every edit keeps a well-formed tree well formed.

#include "Support/Identifiers.h"
#include "Support/Json.h"
#include "Support/Result.h"
#include "Support/Uuid.h"
#include "WorkspaceKit/DecodingError.h"
#include "WorkspaceKit/DividerHandle.h"
#include "WorkspaceKit/Geometry.h"
#include "WorkspaceKit/LayoutEnums.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ravlen {

class LayoutNode {
public:
    // The smallest share a divider move leaves on either side of the divider (or half the pair's
    // sum when that is smaller).
    static constexpr double minimumFraction = 0.06;

    enum class Kind { pane, split };

    LayoutNode() = default; // a leaf with the all-zero identifier
    static LayoutNode leaf(PaneID pane);
    // A split exactly as given: nothing is checked or normalised (stored trees may be malformed).
    static LayoutNode makeSplit(Uuid id, SplitAxis axis, std::vector<double> fractions,
                                std::vector<LayoutNode> children);

    Kind kind() const { return kind_; }
    bool isPane() const { return kind_ == Kind::pane; }
    bool isSplit() const { return kind_ == Kind::split; }
    // Leaf payload (meaningful for leaves only).
    const PaneID& pane() const { return pane_; }
    // Split payload (meaningful for splits only).
    const Uuid& id() const { return id_; }
    SplitAxis axis() const { return axis_; }
    const std::vector<double>& fractions() const { return fractions_; }
    const std::vector<LayoutNode>& children() const { return children_; }

    // Structural: leaves by pane, splits by id, axis, exact fractions and children in order.
    bool operator==(const LayoutNode& other) const;

    // Queries.
    std::vector<PaneID> panes() const; // depth first, children in order
    // The first pane in that order; none only for a stored split without children.
    std::optional<PaneID> firstPane() const;
    std::size_t paneCount() const;
    bool contains(const PaneID& pane) const;
    int depth() const;
    bool isWellFormed() const;

    // Edits in place.
    bool split(const PaneID& target, SplitAxis axis, const PaneID& newPane, bool before);
    bool move(const PaneID& moved, DropEdge edge, const PaneID& target);
    void swap(const PaneID& first, const PaneID& second);
    void replace(const PaneID& old, const PaneID& replacement);
    void equalize();

    // New trees; the receiver is unchanged.
    LayoutNode normalized() const;
    std::optional<LayoutNode> removing(const PaneID& pane) const; // none when nothing is left
    LayoutNode inserting(const PaneID& newPane, const PaneID& target, SplitAxis axis, bool before) const;
    LayoutNode mapPanes(const std::function<PaneID(const PaneID&)>& transform) const;
    LayoutNode equalized() const;

    // Builders. `even` and `weighted` need at least one node.
    static LayoutNode even(std::vector<LayoutNode> nodes, SplitAxis axis);
    static LayoutNode weighted(std::vector<std::pair<LayoutNode, double>> nodes, SplitAxis axis);
    static std::optional<LayoutNode> grid(const std::vector<PaneID>& panes,
                                          std::optional<std::int64_t> columns = std::nullopt);

    // Geometry in the pane canvas's space (origin top left, y downward).
    std::unordered_map<PaneID, Rect> frames(const Rect& bounds, double gap) const;
    std::vector<DividerHandle> dividers(const Rect& bounds, double gap, double hitThickness) const;
    bool resize(const Uuid& splitID, std::int64_t dividerIndex, double delta);
    bool resize(const PaneID& pane, Direction toward, double amount);
    std::optional<PaneID> neighbor(const PaneID& pane, Direction toward, const Rect& bounds) const;

    // JSON: {"pane": {"_0": UUID}} or {"split": {"id", "axis", "fractions", "children"}}.
    json::Json toJson() const;
    static Result<LayoutNode, DecodingError> fromJson(const json::Json& value);

private:
    using DividerSink = std::function<void(const DividerHandle&)>;
    void layout(const Rect& bounds, double gap, std::unordered_map<PaneID, Rect>& panes,
                const DividerSink* dividers, double hitThickness) const;
    bool resizing(const Uuid& splitID, std::int64_t dividerIndex, double delta);
    std::optional<std::pair<Uuid, std::int64_t>> resizeTarget(const PaneID& pane, SplitAxis axis,
                                                              bool forward) const;
    bool hasMatchingFractions() const { return fractions_.size() == children_.size(); }

    Kind kind_ = Kind::pane;
    PaneID pane_;
    Uuid id_;
    SplitAxis axis_ = SplitAxis::horizontal;
    std::vector<double> fractions_;
    std::vector<LayoutNode> children_;
};

} // namespace ravlen
