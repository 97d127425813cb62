/*
 * Gives tests repeatable trees: numbered UUIDs become pane and split identifiers, and the short
 * builders hand these on to LayoutNode, so the same call yields the same tree in input and
 * expectation.
 */
#pragma once
// Short ways to write layout trees in tests: named panes and splits with fixed identifiers.

#include "WorkspaceKit/LayoutNode.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ravlen::testing {

// The kind goes in the first byte and the number in the last, so pane 1 (0xA0) and split 1 (0x50)
// cannot collide.
inline Uuid uuidNumbered(std::uint8_t kind, std::uint8_t number) {
    std::array<std::uint8_t, 16> bytes{};
    bytes[0] = kind;
    bytes[15] = number;
    return Uuid::fromBytes(bytes);
}

// Distinct panes: paneNumbered(1), paneNumbered(2), ...
inline PaneID paneNumbered(std::uint8_t number) {
    return PaneID(uuidNumbered(0xA0, number));
}
inline Uuid splitNumbered(std::uint8_t number) {
    return uuidNumbered(0x50, number);
}

inline const PaneID A = paneNumbered(1);
inline const PaneID B = paneNumbered(2);
inline const PaneID C = paneNumbered(3);
inline const PaneID D = paneNumbered(4);
inline const PaneID X = paneNumbered(24);

inline LayoutNode leaf(const PaneID& pane) {
    return LayoutNode::leaf(pane);
}

// Neither the count nor the sum of the shares is checked here, which lets tests build malformed
// trees.
inline LayoutNode split(std::uint8_t number, SplitAxis axis, std::vector<double> fractions,
                        std::vector<LayoutNode> children) {
    return LayoutNode::makeSplit(splitNumbered(number), axis, std::move(fractions), std::move(children));
}

inline std::vector<double> equalShares(std::size_t count) {
    return std::vector<double>(count, 1.0 / double(count));
}

inline LayoutNode H(std::uint8_t number, std::vector<LayoutNode> children) {
    // The count must be read before children is moved from.
    auto shares = equalShares(children.size());
    return split(number, SplitAxis::horizontal, shares, std::move(children));
}

inline LayoutNode V(std::uint8_t number, std::vector<LayoutNode> children) {
    auto shares = equalShares(children.size());
    return split(number, SplitAxis::vertical, shares, std::move(children));
}

} // namespace ravlen::testing
