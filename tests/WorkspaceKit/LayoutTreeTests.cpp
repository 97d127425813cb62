/*
 * Checks how layout trees are built, edited and judged. Edits such as split, move and swap change
 * a tree in place, while removing and normalized return a new one. The edits are held to the rules
 * that isWellFormed tests: a split has at least two children with one positive share each, the
 * shares add up to one, no child split repeats its parent's axis, and no pane appears twice.
 * Tables cover single edits, and a seeded random run at the end covers long chains of them.
 */
#include "LayoutBuilders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace ravlen {
namespace {

using namespace ravlen::testing;

constexpr auto horizontal = SplitAxis::horizontal;
constexpr auto vertical = SplitAxis::vertical;

// When the counts differ, ASSERT_EQ leaves only this helper and the calling test goes on; it keeps
// the loop from reading past the end of actual. The tolerance absorbs rounding in shares that were
// divided or rescaled.
void expectShares(const std::vector<double>& actual, const std::vector<double>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        EXPECT_NEAR(actual[index], expected[index], 1e-12) << "share " << index;
    }
}

TEST(SplitTree, SplittingTheOnlyPaneMakesAnEvenPairWithAFreshId) {
    LayoutNode tree = leaf(A);
    ASSERT_TRUE(tree.split(A, horizontal, B, false));
    ASSERT_TRUE(tree.isSplit());
    EXPECT_EQ(tree.axis(), horizontal);
    EXPECT_EQ(tree.panes(), (std::vector<PaneID>{A, B}));
    EXPECT_EQ(tree.fractions(), (std::vector<double>{0.5, 0.5}));
    EXPECT_NE(tree.id(), Uuid());

    LayoutNode before = leaf(A);
    ASSERT_TRUE(before.split(A, vertical, B, true));
    EXPECT_EQ(before.panes(), (std::vector<PaneID>{B, A}));
    EXPECT_NE(before.id(), tree.id());
}

TEST(SplitTree, SplittingAlongTheParentAxisHalvesTheTargetShare) {
    LayoutNode tree = split(1, horizontal, {0.6, 0.4}, {leaf(A), leaf(B)});
    // A and B already sit side by side, so C becomes their sibling and takes half of A's 0.6,
    // while B keeps its 0.4 and no nested split appears.
    ASSERT_TRUE(tree.split(A, horizontal, C, false));
    EXPECT_EQ(tree.id(), splitNumbered(1));
    EXPECT_EQ(tree.panes(), (std::vector<PaneID>{A, C, B}));
    expectShares(tree.fractions(), {0.3, 0.3, 0.4});
    EXPECT_TRUE(tree.isWellFormed());
}

TEST(SplitTree, SplittingAcrossTheParentAxisNestsANewPair) {
    LayoutNode tree = split(1, horizontal, {0.6, 0.4}, {leaf(A), leaf(B)});
    // A vertical pair cannot join the horizontal parent, so A's slot becomes a new split holding A
    // and C and keeps the whole 0.6.
    ASSERT_TRUE(tree.split(A, vertical, C, false));
    EXPECT_EQ(tree.id(), splitNumbered(1));
    expectShares(tree.fractions(), {0.6, 0.4});
    const LayoutNode& inner = tree.children()[0];
    ASSERT_TRUE(inner.isSplit());
    EXPECT_EQ(inner.axis(), vertical);
    EXPECT_EQ(inner.panes(), (std::vector<PaneID>{A, C}));
    EXPECT_EQ(inner.fractions(), (std::vector<double>{0.5, 0.5}));
}

TEST(SplitTree, SplitIsRefusedForAnAbsentTargetOrAPresentNewPane) {
    const LayoutNode original = H(1, {leaf(A), leaf(B)});
    struct Case {
        const char* name;
        PaneID target;
        PaneID added;
    };
    for (const Case& c : {Case{"absent target", X, C}, Case{"new pane present", A, B}}) {
        SCOPED_TRACE(c.name);
        LayoutNode tree = original;
        EXPECT_FALSE(tree.split(c.target, horizontal, c.added, false));
        EXPECT_EQ(tree, original);
    }
}

TEST(SplitTree, RemovingPanesCollapsesAndRescalesSplits) {
    struct Case {
        const char* name;
        LayoutNode tree;
        PaneID removed;
        LayoutNode expected;
    };
    // Removing the middle pane leaves 0.25 and 0.25, which are divided by their sum to give 0.5
    // each. A split left with one child is replaced by that child: in the fourth case C takes over
    // the inner split's slot along with its share of 0.7.
    const std::vector<Case> cases{
        {"one of two leaves the other", H(1, {leaf(A), leaf(B)}), A, leaf(B)},
        {"middle of three rescales", split(1, horizontal, {0.25, 0.5, 0.25}, {leaf(A), leaf(B), leaf(C)}), B,
         split(1, horizontal, {0.5, 0.5}, {leaf(A), leaf(C)})},
        {"first pane lifts the inner split", H(1, {leaf(A), V(2, {leaf(B), leaf(C)})}), A,
         V(2, {leaf(B), leaf(C)})},
        {"inner pane collapses the inner split",
         split(1, horizontal, {0.3, 0.7}, {leaf(A), V(2, {leaf(B), leaf(C)})}), B,
         split(1, horizontal, {0.3, 0.7}, {leaf(A), leaf(C)})},
        {"absent pane changes nothing", H(1, {leaf(A), leaf(B)}), X, H(1, {leaf(A), leaf(B)})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = c.tree.removing(c.removed);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(*result, c.expected);
    }
    // Removing the last pane leaves no tree, so callers must test the result before dereferencing
    // it.
    EXPECT_FALSE(leaf(A).removing(A).has_value());
}

TEST(SplitTree, RemovalThatCollapsesMergesASameAxisChildIntoItsParent) {
    // H[A, V[B, H[C, D]]]: removing B brings H[C, D] up beside A, where it merges.
    const LayoutNode tree =
        split(1, horizontal, {0.5, 0.5},
              {leaf(A), V(2, {leaf(B), split(3, horizontal, {0.5, 0.5}, {leaf(C), leaf(D)})})});
    auto result = tree.removing(B);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->id(), splitNumbered(1));
    EXPECT_EQ(result->panes(), (std::vector<PaneID>{A, C, D}));
    // The merged pair divides the share of the slot it rose into: 0.5 * 0.5 = 0.25 each.
    expectShares(result->fractions(), {0.5, 0.25, 0.25});
}

TEST(SplitTree, NormalisingMergesSameAxisChildrenAndRepairsShares) {
    const LayoutNode nested = H(1, {H(2, {leaf(A), leaf(B)}), leaf(C)});
    const LayoutNode merged = nested.normalized();
    EXPECT_EQ(merged.id(), splitNumbered(1));
    EXPECT_EQ(merged.panes(), (std::vector<PaneID>{A, B, C}));
    // The inner split held 0.5 of the whole, so A and B get 0.25 each, and only the parent's
    // identifier survives. These values are exact in binary, so no tolerance is needed.
    EXPECT_EQ(merged.fractions(), (std::vector<double>{0.25, 0.25, 0.5}));

    const LayoutNode zero = split(1, horizontal, {0, 1}, {leaf(A), leaf(B)}).normalized();
    // A share of 0 is raised to 0.0001, then both are divided by the new sum, 1.0001.
    EXPECT_EQ(zero.fractions(), (std::vector<double>{0.0001 / 1.0001, 1 / 1.0001}));

    const LayoutNode mismatched = split(1, vertical, {0.9}, {leaf(A), leaf(B), leaf(C)}).normalized();
    expectShares(mismatched.fractions(), {1.0 / 3, 1.0 / 3, 1.0 / 3});

    // The negative share and the NaN end up level with the third share, which already sits at the
    // 0.0001 floor, so the three come out equal.
    const LayoutNode bad = split(1, horizontal, {-1, std::numeric_limits<double>::quiet_NaN(), 0.0001},
                                 {leaf(A), leaf(B), leaf(C)})
                               .normalized();
    expectShares(bad.fractions(), {1.0 / 3, 1.0 / 3, 1.0 / 3});

    EXPECT_EQ(split(1, horizontal, {1}, {leaf(A)}).normalized(), leaf(A));
}

TEST(SplitTree, NormalisingANormalisedTreeChangesNoShare) {
    // Dividing by a sum that is 1 only up to rounding moves shares by a bit each time, so a stored
    // layout repaired at every start would drift; a tree normalised once stays exactly as it is.
    const std::vector<std::vector<double>> shareSets = {
        {1.5, 0.7}, {0.1, 0.2, 0.3},    {0.1, 0.25, 1.5}, {0.15, 0.15, 0.2, 0.15},
        {1, 1, 1},  {3, 7, 11, 13, 17}, {0.3333, 0.6667}, {1e-9, 1, 1e9},
    };
    for (const std::vector<double>& shares : shareSets) {
        // A vertical split as first child brings a nested level into the check. Its panes are
        // numbered 100 and 101 to stay clear of the leaves, which count up from 1.
        std::vector<LayoutNode> children{V(2, {leaf(paneNumbered(100)), leaf(paneNumbered(101))})};
        for (std::size_t index = 1; index < shares.size(); ++index) {
            children.push_back(leaf(paneNumbered(std::uint8_t(index))));
        }
        const LayoutNode once = split(1, horizontal, shares, children).normalized();
        EXPECT_EQ(once.normalized().fractions(), once.fractions());
        EXPECT_EQ(once.normalized(), once);
        EXPECT_TRUE(once.isWellFormed()) << ::testing::PrintToString(shares);
    }
}

TEST(SplitTree, MovingAPaneRemovesItThenInsertsItAtTheDropEdge) {
    const LayoutNode row = H(1, {leaf(A), leaf(B), leaf(C)});

    LayoutNode left = row;
    // Removing A leaves B and C at 0.5 each; the drop beside C then halves C's share, giving B
    // 0.5, A 0.25 and C 0.25.
    ASSERT_TRUE(left.move(A, DropEdge::left, C));
    EXPECT_EQ(left.id(), splitNumbered(1));
    EXPECT_EQ(left.panes(), (std::vector<PaneID>{B, A, C}));
    expectShares(left.fractions(), {0.5, 0.25, 0.25});

    LayoutNode top = row;
    // A top edge calls for a vertical split, so C's slot becomes a column with A above C.
    ASSERT_TRUE(top.move(A, DropEdge::top, C));
    EXPECT_EQ(top.axis(), horizontal);
    EXPECT_EQ(top.panes(), (std::vector<PaneID>{B, A, C}));
    expectShares(top.fractions(), {0.5, 0.5});
    const LayoutNode& column = top.children()[1];
    EXPECT_EQ(column.axis(), vertical);
    EXPECT_EQ(column.panes(), (std::vector<PaneID>{A, C}));
    EXPECT_EQ(column.fractions(), (std::vector<double>{0.5, 0.5}));

    LayoutNode bottom = row;
    ASSERT_TRUE(bottom.move(C, DropEdge::bottom, A));
    EXPECT_EQ(bottom.panes(), (std::vector<PaneID>{A, C, B}));
    EXPECT_TRUE(bottom.isWellFormed());
}

TEST(SplitTree, MoveIsRefusedOntoItselfOrAnAbsentPane) {
    const LayoutNode row = H(1, {leaf(A), leaf(B)});
    struct Case {
        const char* name;
        PaneID moved;
        PaneID target;
    };
    for (const Case& c :
         {Case{"onto itself", A, A}, Case{"absent target", A, X}, Case{"absent moved", X, A}}) {
        SCOPED_TRACE(c.name);
        LayoutNode tree = row;
        EXPECT_FALSE(tree.move(c.moved, DropEdge::right, c.target));
        EXPECT_EQ(tree, row);
    }
    LayoutNode single = leaf(A);
    EXPECT_FALSE(single.move(A, DropEdge::left, A));
}

TEST(SplitTree, SwapExchangesOnlyTheTwoLeaves) {
    const LayoutNode tree = split(1, horizontal, {0.3, 0.7}, {leaf(A), V(2, {leaf(B), leaf(C)})});
    LayoutNode swapped = tree;
    swapped.swap(A, C);
    EXPECT_EQ(swapped, split(1, horizontal, {0.3, 0.7}, {leaf(C), V(2, {leaf(B), leaf(A)})}));

    // Swapping a pane with itself, or with one that is not in the tree, must change nothing.
    for (PaneID other : {A, X}) {
        LayoutNode unchanged = tree;
        unchanged.swap(A, other);
        EXPECT_EQ(unchanged, tree);
    }
}

TEST(SplitTree, EqualizeGivesEveryLevelEqualShares) {
    LayoutNode tree = split(1, horizontal, {0.7, 0.3},
                            {leaf(A), split(2, vertical, {0.2, 0.5, 0.3}, {leaf(B), leaf(C), leaf(D)})});
    tree.equalize();
    EXPECT_EQ(tree.fractions(), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(tree.children()[1].fractions(), (std::vector<double>{1.0 / 3, 1.0 / 3, 1.0 / 3}));
    EXPECT_EQ(tree.children()[1].id(), splitNumbered(2));
}

TEST(SplitTree, GridBuildsRowsOfTheColumnCount) {
    const std::vector<PaneID> five{A, B, C, D, X};
    struct Case {
        std::optional<std::int64_t> columns;
        SplitAxis rootAxis;
        std::vector<std::size_t> rowSizes; // panes per child of the root
    };
    // Without a column count five panes get 3 columns, hence rows of 3 and 2. A count of 0 acts as
    // 1, giving five rows of one pane. With 10 columns everything fits in one row, and that row
    // becomes the root itself, so its children are the panes.
    const std::vector<Case> cases{
        {std::nullopt, vertical, {3, 2}},
        {1, vertical, {1, 1, 1, 1, 1}},
        {0, vertical, {1, 1, 1, 1, 1}},
        {10, horizontal, {1, 1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns ? std::to_string(*c.columns) : "absent");
        auto grid = LayoutNode::grid(five, c.columns);
        ASSERT_TRUE(grid);
        EXPECT_EQ(grid->axis(), c.rootAxis);
        EXPECT_EQ(grid->panes(), five);
        std::vector<std::size_t> sizes;
        // Counting panes treats rows and bare leaves alike, since a row of one pane must be the
        // leaf itself for the tree to be well formed.
        for (const LayoutNode& child : grid->children()) {
            sizes.push_back(child.paneCount());
        }
        EXPECT_EQ(sizes, c.rowSizes);
        EXPECT_TRUE(grid->isWellFormed());
    }
    EXPECT_FALSE(LayoutNode::grid({}).has_value());
    EXPECT_EQ(LayoutNode::grid({A}), leaf(A));
    auto four = LayoutNode::grid({A, B, C, D});
    ASSERT_TRUE(four);
    EXPECT_EQ(four->children().size(), 2u); // 4 panes: 2 columns
}

TEST(SplitTree, WeightedUsesWeightsAsSharesAndEvenDoesNotNormalise) {
    const LayoutNode weighted = LayoutNode::weighted({{leaf(A), 2}, {leaf(B), 1}}, horizontal);
    expectShares(weighted.fractions(), {2.0 / 3, 1.0 / 3});
    EXPECT_EQ(LayoutNode::weighted({{leaf(A), 5}}, horizontal), leaf(A));

    const LayoutNode even = LayoutNode::even({H(2, {leaf(A), leaf(B)}), leaf(C)}, horizontal);
    EXPECT_EQ(even.children().size(), 2u); // the same-axis child stays nested
    EXPECT_FALSE(even.isWellFormed());
    EXPECT_EQ(LayoutNode::even({leaf(A)}, vertical), leaf(A));
}

TEST(SplitTree, WellFormednessRules) {
    struct Case {
        const char* name;
        LayoutNode tree;
        bool wellFormed;
    };
    // After the first two, each case breaks a rule. Shares of 0.5 and 0.49 fall 0.01 short of one,
    // more than rounding excuses, and a zero share fails although its sum is right.
    const std::vector<Case> cases{
        {"single leaf", leaf(A), true},
        {"nested across axes", H(1, {leaf(A), V(2, {leaf(B), leaf(C)})}), true},
        {"one child", split(1, horizontal, {1}, {leaf(A)}), false},
        {"shares short of one", split(1, horizontal, {0.5, 0.49}, {leaf(A), leaf(B)}), false},
        {"zero share", split(1, horizontal, {0, 1}, {leaf(A), leaf(B)}), false},
        {"fraction count differs", split(1, horizontal, {1}, {leaf(A), leaf(B)}), false},
        {"vertical in vertical", V(1, {leaf(A), V(2, {leaf(B), leaf(C)})}), false},
        {"pane named twice", H(1, {leaf(A), V(2, {leaf(B), leaf(A)})}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.tree.isWellFormed(), c.wellFormed);
    }
}

TEST(SplitTree, QueriesWalkDepthFirst) {
    const LayoutNode tree = H(1, {V(2, {leaf(A), leaf(B)}), leaf(C)});
    EXPECT_EQ(tree.panes(), (std::vector<PaneID>{A, B, C}));
    EXPECT_EQ(tree.paneCount(), 3u);
    // Root, inner split and leaf make three levels. A split without children counts as one level,
    // like a leaf.
    EXPECT_EQ(tree.depth(), 3);
    EXPECT_EQ(leaf(A).depth(), 1);
    EXPECT_EQ(split(1, horizontal, {}, {}).depth(), 1);
    EXPECT_TRUE(tree.contains(B));
    EXPECT_FALSE(tree.contains(X));
}

TEST(SplitTree, EditsOnStoredTreesWithMismatchedSharesLoseNoPane) {
    // With one share for three children, an edit that paired them up by index would stop after A
    // and lose B and C.
    const LayoutNode stored = split(1, horizontal, {1}, {leaf(A), leaf(B), leaf(C)});
    auto removed = stored.removing(B);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->panes(), (std::vector<PaneID>{A, C}));
    EXPECT_TRUE(removed->isWellFormed());

    LayoutNode tree = stored;
    ASSERT_TRUE(tree.split(C, horizontal, D, false));
    EXPECT_EQ(tree.panes(), (std::vector<PaneID>{A, B, C, D}));
    EXPECT_TRUE(tree.isWellFormed());
}

} // namespace
} // namespace ravlen

namespace ravlen {
namespace {

using namespace ravlen::testing;

// Long chains of edits, as a user makes them, never leave a malformed tree or lose a pane.
TEST(SplitTree, RandomEditsKeepTheTreeWellFormed) {
    // The fixed seed gives the same sequence on each run, so the round and step in a failure's
    // trace can be reproduced.
    std::mt19937 random(20240501);
    for (int round = 0; round < 20; ++round) {
        LayoutNode tree = leaf(paneNumbered(1));
        std::vector<PaneID> expected{paneNumbered(1)};
        std::uint8_t next = 2;
        for (int step = 0; step < 60; ++step) {
            SCOPED_TRACE(::testing::Message() << "round " << round << " step " << step);
            // These are copies, because the edits below grow and shrink expected and would upset a
            // reference into it. Both may name the same pane, which move must refuse and swap must
            // ignore.
            const PaneID some = expected[random() % expected.size()];
            const PaneID other = expected[random() % expected.size()];
            const auto axis = random() % 2 ? SplitAxis::horizontal : SplitAxis::vertical;
            switch (random() % 5) {
            case 0:
            case 1:
                // The number advances only when the split succeeds, so expected lists just the
                // panes in the tree. The cap keeps next within its eight-bit type.
                if (next < 200 && tree.split(some, axis, paneNumbered(next), random() % 2)) {
                    expected.push_back(paneNumbered(next++));
                }
                break;
            case 2:
                // A lone pane is kept, since removing it would return an empty optional, and
                // dereferencing that is undefined behaviour.
                if (expected.size() > 1) {
                    tree = *tree.removing(some);
                    std::erase(expected, some);
                }
                break;
            case 3:
                // The cast needs DropEdge to have the values 0 to 3. The result is ignored because
                // a refused move must leave a well-formed tree too.
                tree.move(some, static_cast<DropEdge>(random() % 4), other);
                break;
            case 4:
                // Repeated steps of 0.3 run shares into their floor, and a resize that finds no
                // divider is as valid here as one that moves it.
                tree.resize(some, static_cast<Direction>(random() % 4), 0.3);
                tree.swap(some, other);
                break;
            }
            ASSERT_TRUE(tree.isWellFormed());
            std::vector<PaneID> actual = tree.panes();
            // Move and swap change the order of the panes, so both lists are sorted to compare
            // which panes exist, not where they are.
            std::sort(actual.begin(), actual.end());
            std::vector<PaneID> wanted = expected;
            std::sort(wanted.begin(), wanted.end());
            ASSERT_EQ(actual, wanted);
        }
    }
}

} // namespace
} // namespace ravlen
