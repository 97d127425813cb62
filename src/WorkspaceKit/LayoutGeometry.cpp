// Turning a layout tree into pane rectangles and divider hit areas, moving dividers and finding
// neighbouring panes. Everything here is in the pane canvas's space: y grows downward, so the first
// child of a vertical split is on top and "up" means toward smaller y.

#include "WorkspaceKit/LayoutNode.h"

#include <cmath>

namespace ravlen {

// Works from this node down: a pane records its bounds, while a split cuts its bounds into child
// rectangles and recurses. With a width of 100, a gap of 4 and two shares of 0.5, 96 is available:
// the first child takes 48 at x 0, the divider is centred at 50 and the second child takes 48 at x
// 52.
void LayoutNode::layout(const Rect& bounds, double gap, std::unordered_map<PaneID, Rect>& panes,
                        const DividerSink* dividers, double hitThickness) const {
    if (isPane()) {
        panes[pane_] = bounds;
        return;
    }
    if (!hasMatchingFractions()) {
        // Only a stored tree that was never repaired gets here; its normalised form pairs every
        // child with a share.
        normalized().layout(bounds, gap, panes, dividers, hitThickness);
        return;
    }
    const std::size_t count = children_.size();
    // Returning here also keeps the unsigned `count - 1` below from wrapping around.
    if (count == 0) {
        return;
    }
    const bool sideBySide = axis_ == SplitAxis::horizontal;
    const double length = sideBySide ? bounds.width : bounds.height;
    // Bounds smaller than the gaps alone give 0 rather than a negative length; the children then
    // have no extent along the axis.
    const double available = std::max(0.0, length - double(count - 1) * gap);
    double used = 0;
    for (std::size_t index = 0; index < count; ++index) {
        const bool last = index + 1 == count;
        // Sizes are whole numbers and the last child absorbs the rounding, so the panes tile the
        // available length exactly.
        const double size =
            last ? std::max(0.0, available - used) : std::round(fractions_[index] * available);
        const double offset = double(index) * gap + used;
        const Rect childBounds = sideBySide ? Rect{bounds.x + offset, bounds.y, size, bounds.height}
                                            : Rect{bounds.x, bounds.y + offset, bounds.width, size};
        children_[index].layout(childBounds, gap, panes, dividers, hitThickness);
        // There is one divider fewer than children, so the last child reports none. `available`
        // goes along because shares are fractions of it: 10 points out of 200 are a share of 0.05.
        if (dividers != nullptr && !last) {
            const double middle = offset + size + gap / 2;
            const Rect hitArea =
                sideBySide ? Rect{bounds.x + middle - hitThickness / 2, bounds.y, hitThickness, bounds.height}
                           : Rect{bounds.x, bounds.y + middle - hitThickness / 2, bounds.width, hitThickness};
            (*dividers)(DividerHandle{id_, std::int64_t(index), axis_, hitArea, available});
        }
        // Adds up the rounded sizes, not the shares, so the next child starts where this one
        // really ends: three equal shares of 5 points become 2, 2 and 1.
        used += size;
    }
}

// The map holds one rectangle per pane, so a pane that occurs twice in the tree keeps the one
// written last.
std::unordered_map<PaneID, Rect> LayoutNode::frames(const Rect& bounds, double gap) const {
    std::unordered_map<PaneID, Rect> result;
    layout(bounds, gap, result, nullptr, 0);
    return result;
}

std::vector<DividerHandle> LayoutNode::dividers(const Rect& bounds, double gap, double hitThickness) const {
    // `layout` writes pane rectangles in any case; they are dropped here.
    std::unordered_map<PaneID, Rect> panes;
    std::vector<DividerHandle> result;
    const DividerSink collect = [&](const DividerHandle& handle) { result.push_back(handle); };
    layout(bounds, gap, panes, &collect, hitThickness);
    return result;
}

// Shifts `delta`, a share and not a length in points, across one divider of the split with this
// ID, searching the subtree for it. False means that nothing moved: the split is not here, the
// index has no divider, or the divider is already at its limit.
bool LayoutNode::resizing(const Uuid& splitID, std::int64_t dividerIndex, double delta) {
    if (isPane()) {
        return false;
    }
    if (id_ != splitID) {
        bool changed = false;
        for (LayoutNode& child : children_) {
            // The recursive call stands first so that `||` cannot skip it once an earlier child
            // has changed.
            changed = child.resizing(splitID, dividerIndex, delta) || changed;
        }
        return changed;
    }
    // A divider needs a share on both sides: three shares have dividers 0 and 1.
    if (dividerIndex < 0 || std::size_t(dividerIndex) + 1 >= fractions_.size()) {
        return false;
    }
    const auto index = std::size_t(dividerIndex);
    const double before = fractions_[index];
    // The two neighbours trade within their own sum, so the other children keep their shares and
    // the total stays the same.
    const double pair = before + fractions_[index + 1];
    // If the pair is too small to give both sides the minimum, half of it becomes the floor and
    // the divider can only go to the middle. Were the minimum 0.1, shares 0.3 and 0.2 with a delta
    // of 0.4 would stop at 0.4 and 0.1.
    const double floor = std::min(pair / 2, minimumFraction);
    const double after = std::min(pair - floor, std::max(floor, before + delta));
    if (!(std::abs(after - before) > 1e-9)) {
        return false;
    }
    fractions_[index] = after;
    fractions_[index + 1] = pair - after;
    return true;
}

bool LayoutNode::resize(const Uuid& splitID, std::int64_t dividerIndex, double delta) {
    return resizing(splitID, dividerIndex, delta);
}

// Finds the divider after the pane (`forward`) or before it, named by the child in front of the
// gap: for the middle one of three children, forward gives 1 and backward gives 0.
std::optional<std::pair<Uuid, std::int64_t>> LayoutNode::resizeTarget(const PaneID& pane, SplitAxis axis,
                                                                      bool forward) const {
    if (isPane()) {
        return std::nullopt;
    }
    for (std::size_t index = 0; index < children_.size(); ++index) {
        if (!children_[index].contains(pane)) {
            continue;
        }
        // The innermost split of the matching axis with a sibling on that side wins.
        if (auto deeper = children_[index].resizeTarget(pane, axis, forward)) {
            return deeper;
        }
        if (axis_ == axis) {
            if (forward && index + 1 < children_.size()) {
                return std::pair{id_, std::int64_t(index)};
            }
            if (!forward && index > 0) {
                return std::pair{id_, std::int64_t(index) - 1};
            }
        }
        // The pane is in this child but has no sibling on the wanted side here; the empty result
        // lets the enclosing split try next.
        return std::nullopt;
    }
    return std::nullopt;
}

bool LayoutNode::resize(const PaneID& pane, Direction toward, double amount) {
    const SplitAxis wanted =
        toward == Direction::up || toward == Direction::down ? SplitAxis::vertical : SplitAxis::horizontal;
    const bool forward = toward == Direction::right || toward == Direction::down;
    const auto target = resizeTarget(pane, wanted, forward);
    if (!target) {
        return false;
    }
    // A delta is added to the child before the divider. Growing toward the left or up means
    // shrinking that earlier sibling, hence the minus sign.
    return resize(target->first, target->second, forward ? amount : -amount);
}

// Picks the nearest pane on the given side and, among panes about equally near, the one sharing
// the longest stretch of edge. Going right from a pane that faces a stack of heights 30 and 70,
// the one of 70 wins.
std::optional<PaneID> LayoutNode::neighbor(const PaneID& pane, Direction toward, const Rect& bounds) const {
    // Gaps play no part: touching panes are at distance 0.
    const auto rectangles = frames(bounds, 0);
    const auto own = rectangles.find(pane);
    if (own == rectangles.end()) {
        return std::nullopt;
    }
    const Rect& origin = own->second;
    // Half a point of touching or rounding still counts as lying on that side.
    constexpr double tolerance = 0.5;

    struct Best {
        PaneID pane;
        double overlap;
        double distance;
    };
    std::optional<Best> best;
    // Goes through the panes in tree order, not in the map's unspecified order, so a full tie goes
    // to the earlier pane every time.
    for (const PaneID& other : panes()) {
        if (other == pane) {
            continue;
        }
        const Rect& candidate = rectangles.at(other);
        double distance = 0;
        double overlap = 0;
        switch (toward) {
        case Direction::left:
            distance = origin.minX() - candidate.maxX();
            break;
        case Direction::right:
            distance = candidate.minX() - origin.maxX();
            break;
        case Direction::up:
            distance = origin.minY() - candidate.maxY();
            break;
        case Direction::down:
            distance = candidate.minY() - origin.maxY();
            break;
        }
        // The overlap is measured across the direction of travel and is negative when the two
        // panes share no stretch at all.
        if (toward == Direction::left || toward == Direction::right) {
            overlap = std::min(origin.maxY(), candidate.maxY()) - std::max(origin.minY(), candidate.minY());
        } else {
            overlap = std::min(origin.maxX(), candidate.maxX()) - std::max(origin.minX(), candidate.minX());
        }
        // A slightly negative distance passes as rounding, while panes that meet only at a corner
        // have no overlap and drop out.
        if (!(distance > -tolerance) || !(overlap > tolerance)) {
            continue;
        }
        const bool closer = best && distance < best->distance - tolerance;
        const bool asCloseButWider =
            best && std::abs(distance - best->distance) <= tolerance && overlap > best->overlap;
        if (!best || closer || asCloseButWider) {
            best = Best{other, overlap, distance};
        }
    }
    if (!best) {
        return std::nullopt;
    }
    return best->pane;
}

} // namespace ravlen

// Covers the fields equality compares, so equal handles hash alike.
std::size_t std::hash<ravlen::DividerHandle>::operator()(const ravlen::DividerHandle& handle) const noexcept {
    std::size_t seed = std::hash<ravlen::Uuid>{}(handle.splitID);
    ravlen::hashCombine(seed, std::hash<std::int64_t>{}(handle.index));
    ravlen::hashCombine(seed, std::hash<std::string_view>{}(ravlen::caseText(handle.axis)));
    ravlen::hashCombine(seed, ravlen::hashRect(handle.rect));
    ravlen::hashCombine(seed, ravlen::hashDouble(handle.parentLength));
    return seed;
}
