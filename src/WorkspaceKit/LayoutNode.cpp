/*
 * Builds, checks, repairs and edits the tree of panes and splits behind a layout. The const
 * operations return changed copies, and the mutating ones overwrite the node with such a copy,
 * after checking their panes where the edit depends on them. Edits that add or remove panes end in
 * normalisation, which flattens same-axis nesting, dissolves splits with a single child and scales
 * the shares to sum to 1. Insertion alone does not normalise, so its callers here do it
 * afterwards. Shares and children are parallel lists: code that changes one must change the other
 * at the same position.
 */
#include "WorkspaceKit/LayoutNode.h"

#include <cmath>
#include <unordered_set>

namespace ravlen {

namespace {

// A share that is zero, negative, infinite or not a number would make a child vanish or break the
// sum; it is given a sliver instead.
constexpr double replacementShare = 0.0001;
// Far above the rounding of a division and a sum over a split's children, far below any width a
// share can mean.
constexpr double shareSumTolerance = 1e-12;

bool isUsableShare(double share) {
    return std::isfinite(share) && share > 0;
}

} // namespace

LayoutNode LayoutNode::leaf(PaneID pane) {
    LayoutNode node;
    node.kind_ = Kind::pane;
    node.pane_ = pane;
    return node;
}

// Stores its arguments unchecked; callers whose shares or nesting may be untidy normalise the
// result.
LayoutNode LayoutNode::makeSplit(Uuid id, SplitAxis axis, std::vector<double> fractions,
                                 std::vector<LayoutNode> children) {
    LayoutNode node;
    node.kind_ = Kind::split;
    node.id_ = id;
    node.axis_ = axis;
    node.fractions_ = std::move(fractions);
    node.children_ = std::move(children);
    return node;
}

// Splits also compare by ID and by exact shares, so two trees that place their panes alike can
// still be unequal.
bool LayoutNode::operator==(const LayoutNode& other) const {
    if (kind_ != other.kind_) {
        return false;
    }
    if (isPane()) {
        return pane_ == other.pane_;
    }
    return id_ == other.id_ && axis_ == other.axis_ && fractions_ == other.fractions_ &&
           children_ == other.children_;
}

// Goes depth first in child order. A pane that occurs twice is listed twice, which `isWellFormed`
// relies on to find duplicates.
std::vector<PaneID> LayoutNode::panes() const {
    std::vector<PaneID> result;
    std::function<void(const LayoutNode&)> collect = [&](const LayoutNode& node) {
        if (node.isPane()) {
            result.push_back(node.pane_);
            return;
        }
        for (const LayoutNode& child : node.children_) {
            collect(child);
        }
    };
    collect(*this);
    return result;
}

std::optional<PaneID> LayoutNode::firstPane() const {
    if (isPane()) {
        return pane_;
    }
    for (const LayoutNode& child : children_) {
        if (auto pane = child.firstPane()) {
            return pane;
        }
    }
    return std::nullopt;
}

std::size_t LayoutNode::paneCount() const {
    if (isPane()) {
        return 1;
    }
    std::size_t count = 0;
    for (const LayoutNode& child : children_) {
        count += child.paneCount();
    }
    return count;
}

bool LayoutNode::contains(const PaneID& pane) const {
    if (isPane()) {
        return pane_ == pane;
    }
    for (const LayoutNode& child : children_) {
        if (child.contains(pane)) {
            return true;
        }
    }
    return false;
}

// A lone pane has depth 1 and a split holding only panes has depth 2.
int LayoutNode::depth() const {
    int deepest = 0;
    for (const LayoutNode& child : children_) {
        deepest = std::max(deepest, child.depth());
    }
    return isPane() ? 1 : 1 + deepest;
}

// Checks without repairing. Each split needs two or more children, a positive share for each, a
// sum within 1e-6 of 1 and no child split along its own axis; afterwards no pane may occur twice
// in the whole tree.
bool LayoutNode::isWellFormed() const {
    std::function<bool(const LayoutNode&)> shapeHolds = [&](const LayoutNode& node) {
        if (node.isPane()) {
            return true;
        }
        if (node.children_.size() < 2 || !node.hasMatchingFractions()) {
            return false;
        }
        double sum = 0;
        for (double share : node.fractions_) {
            // The negated form also rejects NaN, which `share <= 0` would let through.
            if (!(share > 0)) {
                return false;
            }
            sum += share;
        }
        if (!(std::abs(sum - 1) < 1e-6)) {
            return false;
        }
        for (const LayoutNode& child : node.children_) {
            if (child.isSplit() && child.axis_ == node.axis_) {
                return false;
            }
            if (!shapeHolds(child)) {
                return false;
            }
        }
        return true;
    };
    if (!shapeHolds(*this)) {
        return false;
    }
    std::unordered_set<PaneID> seen;
    for (const PaneID& pane : panes()) {
        if (!seen.insert(pane).second) {
            return false;
        }
    }
    return true;
}

// Repairs from the bottom up: a child is normalised before its axis is looked at, because it may
// collapse into a split along this axis that then has to be merged here. The split keeps its ID,
// while merged children lose theirs.
LayoutNode LayoutNode::normalized() const {
    if (isPane()) {
        return *this;
    }
    const std::size_t count = children_.size();
    // Without a share for every child the stored ones cannot be assigned, so all are replaced by
    // equal ones: three children get a third each.
    std::vector<double> shares = hasMatchingFractions()
                                     ? fractions_
                                     : std::vector<double>(count, count == 0 ? 0 : 1.0 / double(count));

    std::vector<LayoutNode> children;
    std::vector<double> childShares;
    for (std::size_t index = 0; index < count; ++index) {
        LayoutNode child = children_[index].normalized();
        if (child.isSplit() && child.axis_ == axis_) {
            // A same-axis child adds nothing but nesting: its children join this split in its place.
            for (std::size_t inner = 0; inner < child.children_.size(); ++inner) {
                children.push_back(std::move(child.children_[inner]));
                // The inner shares already sum to 1, so scaling them keeps the total: a child with
                // share 0.5, split 0.4 to 0.6, contributes 0.2 and 0.3.
                childShares.push_back(shares[index] * child.fractions_[inner]);
            }
        } else {
            children.push_back(std::move(child));
            childShares.push_back(shares[index]);
        }
    }
    // A split with one child divides nothing, so the child takes its place and this split's ID
    // disappears from the tree.
    if (children.size() == 1) {
        return std::move(children.front());
    }
    double sum = 0;
    for (double& share : childShares) {
        if (!isUsableShare(share)) {
            share = replacementShare;
        }
        sum += share;
    }
    // Shares already summing to 1 up to rounding stay as they are: dividing by such a sum moves
    // them by a bit at every pass, and a stored layout is normalised at every start.
    if (std::abs(sum - 1) > shareSumTolerance) {
        for (double& share : childShares) {
            share /= sum;
        }
    }
    return makeSplit(id_, axis_, std::move(childShares), std::move(children));
}

// Rebuilds the tree from the children that survive, each with its old share, and lets
// normalisation rescale them: taking the middle pane out of 0.25, 0.5 and 0.25 leaves 0.5 and 0.5.
// The result is empty when no pane remains.
std::optional<LayoutNode> LayoutNode::removing(const PaneID& pane) const {
    if (isPane()) {
        if (pane_ == pane) {
            return std::nullopt;
        }
        return *this;
    }
    if (!hasMatchingFractions()) {
        // Shares and children no longer pair up (an unrepaired stored tree): pair them first so no
        // pane is lost with a missing share.
        return normalized().removing(pane);
    }
    std::vector<LayoutNode> children;
    std::vector<double> shares;
    for (std::size_t index = 0; index < children_.size(); ++index) {
        if (auto child = children_[index].removing(pane)) {
            children.push_back(std::move(*child));
            shares.push_back(fractions_[index]);
        }
    }
    // Reporting an emptied split as absent makes the parent drop it together with its share.
    if (children.empty()) {
        return std::nullopt;
    }
    return makeSplit(id_, axis_, std::move(shares), std::move(children)).normalized();
}

// Puts `newPane` beside `target`, either as a further child of a split along `axis` or by turning
// the target into a new split of two halves. It does not check the panes: `split` and `move` first
// make sure that the target is present and the new pane is not.
LayoutNode LayoutNode::inserting(const PaneID& newPane, const PaneID& target, SplitAxis axis,
                                 bool before) const {
    if (isPane()) {
        if (pane_ != target) {
            return *this;
        }
        std::vector<LayoutNode> children{leaf(newPane), *this};
        if (!before) {
            std::swap(children[0], children[1]);
        }
        // The new split gets an ID of its own because `resizing` finds splits by ID.
        return makeSplit(Uuid::random(), axis, {0.5, 0.5}, std::move(children));
    }
    if (!hasMatchingFractions()) {
        return normalized().inserting(newPane, target, axis, before);
    }
    // Joining a split that already runs along this axis avoids a nested one: inserting after the
    // second of 0.6 and 0.4 gives 0.6, 0.2 and 0.2.
    if (axis_ == axis) {
        for (std::size_t index = 0; index < children_.size(); ++index) {
            if (children_[index].isPane() && children_[index].pane_ == target) {
                // The new pane and the target share the target's former share equally.
                LayoutNode result = *this;
                const double half = result.fractions_[index] / 2;
                result.fractions_[index] = half;
                const std::size_t at = before ? index : index + 1;
                // Share and child go in at the same position, otherwise every later child would
                // take its neighbour's share.
                result.fractions_.insert(result.fractions_.begin() + std::ptrdiff_t(at), half);
                result.children_.insert(result.children_.begin() + std::ptrdiff_t(at), leaf(newPane));
                return result;
            }
        }
    }
    LayoutNode result = *this;
    for (LayoutNode& child : result.children_) {
        child = child.inserting(newPane, target, axis, before);
    }
    return result;
}

// Only the panes change; split IDs, axes and shares stay, so the arrangement remains the same.
LayoutNode LayoutNode::mapPanes(const std::function<PaneID(const PaneID&)>& transform) const {
    if (isPane()) {
        return leaf(transform(pane_));
    }
    LayoutNode result = *this;
    for (LayoutNode& child : result.children_) {
        child = child.mapPanes(transform);
    }
    return result;
}

// Evens out each split by itself, not the panes overall: a pane beside a split of two gets half,
// and those two get a quarter each.
LayoutNode LayoutNode::equalized() const {
    if (isPane()) {
        return *this;
    }
    LayoutNode result = *this;
    const std::size_t count = result.children_.size();
    result.fractions_.assign(count, count == 0 ? 0 : 1.0 / double(count));
    for (LayoutNode& child : result.children_) {
        child = child.equalized();
    }
    return result;
}

// Refuses a pane that is already in the tree, since it would then occur twice. On false the tree
// is unchanged.
bool LayoutNode::split(const PaneID& target, SplitAxis axis, const PaneID& newPane, bool before) {
    if (!contains(target) || contains(newPane)) {
        return false;
    }
    *this = inserting(newPane, target, axis, before).normalized();
    return true;
}

// Takes the pane out and inserts it again at the target's edge; a drop on the left edge puts it
// first in a horizontal arrangement.
bool LayoutNode::move(const PaneID& moved, DropEdge edge, const PaneID& target) {
    if (moved == target || !contains(moved) || !contains(target)) {
        return false;
    }
    std::optional<LayoutNode> remaining = removing(moved);
    // The remainder is tested before the tree is overwritten, so a refused move leaves the layout
    // as it was.
    if (!remaining || !remaining->contains(target) || remaining->contains(moved)) {
        return false;
    }
    *this = remaining->inserting(moved, target, ravlen::axis(edge), insertsBefore(edge)).normalized();
    return true;
}

// Both panes are exchanged in a single pass. Two replacements in a row would fail: after the
// first, both places hold the same pane and the second would change both.
void LayoutNode::swap(const PaneID& first, const PaneID& second) {
    if (first == second || !contains(first) || !contains(second)) {
        return;
    }
    *this = mapPanes([&](const PaneID& pane) {
        if (pane == first) {
            return second;
        }
        return pane == second ? first : pane;
    });
}

// The caller has to make sure that `replacement` is not already in another leaf, or the tree stops
// being well formed.
void LayoutNode::replace(const PaneID& old, const PaneID& replacement) {
    *this = mapPanes([&](const PaneID& pane) { return pane == old ? replacement : pane; });
}

void LayoutNode::equalize() {
    *this = equalized();
}

// A single node comes back without a split around it. The result is not normalised, so same-axis
// nesting remains until the caller does that, as `grid` does.
LayoutNode LayoutNode::even(std::vector<LayoutNode> nodes, SplitAxis axis) {
    if (nodes.size() == 1) {
        return std::move(nodes.front());
    }
    const std::size_t count = nodes.size();
    return makeSplit(Uuid::random(), axis, std::vector<double>(count, count == 0 ? 0 : 1.0 / double(count)),
                     std::move(nodes));
}

// Weights need not sum to 1: normalisation turns 1 and 3 into 0.25 and 0.75.
LayoutNode LayoutNode::weighted(std::vector<std::pair<LayoutNode, double>> nodes, SplitAxis axis) {
    if (nodes.size() == 1) {
        return std::move(nodes.front().first);
    }
    std::vector<LayoutNode> children;
    std::vector<double> weights;
    for (auto& [node, weight] : nodes) {
        children.push_back(std::move(node));
        weights.push_back(weight);
    }
    return makeSplit(Uuid::random(), axis, std::move(weights), std::move(children)).normalized();
}

// Fills rows from left to right, by default with the square root of the count, rounded up, as the
// number of columns. Five panes give three columns and rows of 3 and 2; the last row's panes are
// wider because each row is divided evenly by itself.
std::optional<LayoutNode> LayoutNode::grid(const std::vector<PaneID>& panes,
                                           std::optional<std::int64_t> columns) {
    if (panes.empty()) {
        return std::nullopt;
    }
    if (panes.size() == 1) {
        return leaf(panes.front());
    }
    const auto count = std::int64_t(panes.size());
    std::int64_t columnCount = columns ? *columns : std::int64_t(std::ceil(std::sqrt(double(count))));
    // Keeps the column count between 1 and the number of panes; a request for 0 would otherwise
    // divide by zero below.
    columnCount = std::min(columnCount, count);
    if (columnCount < 2) {
        columnCount = 1;
    }
    // Rounds up so that a partly filled last row is counted: (5 + 3 - 1) / 3 is 2.
    const std::int64_t rowCount = (count + columnCount - 1) / columnCount;
    std::vector<LayoutNode> rows;
    for (std::int64_t row = 0; row < rowCount; ++row) {
        std::vector<LayoutNode> cells;
        for (std::int64_t index = row * columnCount; index < std::min((row + 1) * columnCount, count);
             ++index) {
            cells.push_back(leaf(panes[std::size_t(index)]));
        }
        rows.push_back(even(std::move(cells), SplitAxis::horizontal));
    }
    return even(std::move(rows), SplitAxis::vertical).normalized();
}

} // namespace ravlen
