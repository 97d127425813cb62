/*
 * Checks the numbers a layout tree yields on screen: pane frames, divider handles, neighbours and
 * resized shares. Frames come from dividing a split's length, less its gaps, in proportion to the
 * shares; dividers lie over those gaps; and resize changes the shares from which later frames are
 * computed. Pane and split identifiers come from the builders, so expected values can name them
 * directly.
 */
#include "LayoutBuilders.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace ravlen::testing;

TEST(LayoutGeometry, FramesShareTheLengthLessGapsWithTheLastChildTakingTheRest) {
    struct Case {
        const char* name;
        LayoutNode tree;
        Rect bounds;
        std::vector<std::pair<PaneID, Rect>> expected;
    };
    // Two gaps of 6 in 1000 leave 988 for three panes. A third is 329.33, so the first two get 329
    // and the last gets the remaining 330, ending exactly at 1000. In the stacked case 306 less
    // one gap is 300, giving 90 and 210, with the second pane at 20 + 90 + 6 = 116. Where the gaps
    // exceed the bounds, lengths stop at zero but offsets still advance by 6, so the last frame
    // starts at 12, beyond the width of 10.
    const std::vector<Case> cases{
        {"single leaf", leaf(A), {0, 0, 800, 600}, {{A, {0, 0, 800, 600}}}},
        {"two halves",
         H(1, {leaf(A), leaf(B)}),
         {0, 0, 1000, 600},
         {{A, {0, 0, 497, 600}}, {B, {503, 0, 497, 600}}}},
        {"three thirds",
         H(1, {leaf(A), leaf(B), leaf(C)}),
         {0, 0, 1000, 600},
         {{A, {0, 0, 329, 600}}, {B, {335, 0, 329, 600}}, {C, {670, 0, 330, 600}}}},
        {"stacked 0.3 and 0.7",
         split(1, SplitAxis::vertical, {0.3, 0.7}, {leaf(A), leaf(B)}),
         {10, 20, 400, 306},
         {{A, {10, 20, 400, 90}}, {B, {10, 116, 400, 210}}}},
        {"too narrow for the gaps",
         H(1, {leaf(A), leaf(B), leaf(C)}),
         {0, 0, 10, 50},
         {{A, {0, 0, 0, 50}}, {B, {6, 0, 0, 50}}, {C, {12, 0, 0, 50}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto frames = c.tree.frames(c.bounds, 6);
        // The loop looks up expected panes only, so an extra frame would show up just in this
        // count.
        EXPECT_EQ(frames.size(), c.expected.size());
        for (const auto& [pane, rect] : c.expected) {
            ASSERT_TRUE(frames.contains(pane));
            EXPECT_EQ(frames.at(pane), rect);
        }
    }
}

TEST(LayoutGeometry, DividerSitsInTheMiddleOfTheGap) {
    EXPECT_TRUE(leaf(A).dividers({0, 0, 800, 600}, 6, 7).empty());

    const auto handles = H(1, {leaf(A), leaf(B)}).dividers({0, 0, 1000, 600}, 6, 7);
    ASSERT_EQ(handles.size(), 1u);
    // The gap runs from 497 to 503, so a handle 7 thick is centred on 500 and starts at 496.5. The
    // last value is the length the children share, 1000 - 6 = 994.
    EXPECT_EQ(handles[0],
              (DividerHandle{splitNumbered(1), 0, SplitAxis::horizontal, {496.5, 0, 7, 600}, 994}));

    const auto stacked =
        split(1, SplitAxis::vertical, {0.3, 0.7}, {leaf(A), leaf(B)}).dividers({10, 20, 400, 306}, 6, 7);
    ASSERT_EQ(stacked.size(), 1u);
    // The gap spans 110 to 116; its middle, 113, less half of 7 gives 109.5.
    EXPECT_EQ(stacked[0].rect, (Rect{10, 109.5, 400, 7}));
    EXPECT_EQ(stacked[0].parentLength, 300);
}

TEST(LayoutGeometry, DividersAreListedInTreeOrder) {
    struct Case {
        const char* name;
        LayoutNode tree;
        std::vector<Uuid> order;
    };
    // A split's divider is listed after everything in the child before it and ahead of everything
    // in the child after it.
    const std::vector<Case> cases{
        {"H[V[A, B], C]", H(1, {V(2, {leaf(A), leaf(B)}), leaf(C)}), {splitNumbered(2), splitNumbered(1)}},
        {"H[A, V[B, C]]", H(1, {leaf(A), V(2, {leaf(B), leaf(C)})}), {splitNumbered(1), splitNumbered(2)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Uuid> order;
        for (const DividerHandle& handle : c.tree.dividers({0, 0, 1000, 700}, 6, 7)) {
            order.push_back(handle.splitID);
        }
        EXPECT_EQ(order, c.order);
    }
}

TEST(LayoutGeometry, MovingADividerKeepsTheFloorOnBothSides) {
    struct Case {
        std::vector<double> shares;
        std::int64_t divider;
        double delta;
        bool changed;
        std::vector<double> expected;
    };
    // A share is not pushed below 0.06, so moving by 0.6 stops at 0.94 and 0.06. Shares of 0.04
    // and 0.04 total 0.08, less than the 0.12 that two floors need, so that divider stays put both
    // ways. Two children have only divider 0, hence 1 and -1 are refused, and a step of 1e-10 is
    // too small to count as a change.
    const std::vector<Case> cases{
        {{0.5, 0.5}, 0, 0.6, true, {0.94, 0.06}},
        {{0.5, 0.5}, 0, -0.6, true, {0.06, 0.94}},
        {{0.5, 0.5}, 0, 0.1, true, {0.6, 0.4}},
        {{0.04, 0.04, 0.92}, 0, 0.5, false, {0.04, 0.04, 0.92}},
        {{0.04, 0.04, 0.92}, 0, -0.5, false, {0.04, 0.04, 0.92}},
        {{0.5, 0.5}, 1, 0.1, false, {0.5, 0.5}},
        {{0.5, 0.5}, -1, 0.1, false, {0.5, 0.5}},
        {{0.5, 0.5}, 0, 1e-10, false, {0.5, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "divider " << c.divider << " by " << c.delta
                                          << " of share count " << c.shares.size());
        std::vector<LayoutNode> children;
        for (std::size_t index = 0; index < c.shares.size(); ++index) {
            children.push_back(leaf(paneNumbered(std::uint8_t(index + 1))));
        }
        LayoutNode tree = split(1, SplitAxis::horizontal, c.shares, children);
        EXPECT_EQ(tree.resize(splitNumbered(1), c.divider, c.delta), c.changed);
        ASSERT_EQ(tree.fractions().size(), c.expected.size());
        for (std::size_t index = 0; index < c.expected.size(); ++index) {
            EXPECT_NEAR(tree.fractions()[index], c.expected[index], 1e-12);
        }
    }
    LayoutNode tree = H(1, {leaf(A), leaf(B)});
    EXPECT_FALSE(tree.resize(splitNumbered(9), 0, 0.1));
}

TEST(LayoutGeometry, KeyboardResizeMovesTheInnermostDividerOnThatSide) {
    const LayoutNode tree = H(1, {leaf(A), V(2, {leaf(B), leaf(C)})});
    struct Case {
        PaneID pane;
        Direction toward;
        bool changed;
        std::vector<double> outer;
        std::vector<double> inner;
    };
    // The divider that moves belongs to the nearest enclosing split on the matching axis that has
    // one on the asked side. For B toward the left that is the outer split, 0.5 - 0.04 = 0.46;
    // toward the right B lies in the last child, so nothing moves.
    const std::vector<Case> cases{
        {B, Direction::right, false, {0.5, 0.5}, {0.5, 0.5}},
        {B, Direction::left, true, {0.46, 0.54}, {0.5, 0.5}},
        {B, Direction::down, true, {0.5, 0.5}, {0.54, 0.46}},
        {C, Direction::down, false, {0.5, 0.5}, {0.5, 0.5}},
        {C, Direction::up, true, {0.5, 0.5}, {0.46, 0.54}},
        {A, Direction::left, false, {0.5, 0.5}, {0.5, 0.5}},
        {A, Direction::right, true, {0.54, 0.46}, {0.5, 0.5}},
        {X, Direction::right, false, {0.5, 0.5}, {0.5, 0.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.pane.description() << " toward " << caseText(c.toward));
        LayoutNode edited = tree;
        EXPECT_EQ(edited.resize(c.pane, c.toward, 0.04), c.changed);
        for (std::size_t index = 0; index < 2; ++index) {
            EXPECT_NEAR(edited.fractions()[index], c.outer[index], 1e-12);
            EXPECT_NEAR(edited.children()[1].fractions()[index], c.inner[index], 1e-12);
        }
    }
    for (Direction toward : allCases<Direction>()) {
        LayoutNode single = leaf(A);
        EXPECT_FALSE(single.resize(A, toward, 0.04));
    }
}

TEST(LayoutGeometry, NeighbourIsTheClosestPaneWithTheMostOverlap) {
    const Rect canvas{0, 0, 1000, 700};
    const LayoutNode pair = H(1, {leaf(A), leaf(B)});
    const LayoutNode grid = V(1, {H(2, {leaf(A), leaf(B)}), leaf(C)});
    struct Case {
        const char* name;
        // This is a reference, so pair and grid must outlive the table.
        const LayoutNode& tree;
        PaneID from;
        Direction toward;
        std::optional<PaneID> expected;
    };
    // A and B touch C's top edge over equal lengths, and the tie goes to the first in tree order.
    const std::vector<Case> cases{
        {"pair right", pair, A, Direction::right, B},
        {"pair left", pair, A, Direction::left, std::nullopt},
        {"pair up", pair, A, Direction::up, std::nullopt},
        {"below both, first wins", grid, C, Direction::up, A},
        {"down from the right", grid, B, Direction::down, C},
        {"absent pane", grid, X, Direction::down, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.tree.neighbor(c.from, c.toward, canvas), c.expected);
    }
}

TEST(LayoutGeometry, NeighbourPrefersTheWiderOverlapAtEqualDistance) {
    // A spans the top; below it B is narrow and C wide: C shares more of A's edge.
    const LayoutNode tree = V(1, {leaf(A), split(2, SplitAxis::horizontal, {0.2, 0.8}, {leaf(B), leaf(C)})});
    // B covers 0.2 of the width and C 0.8, so the overlap outranks tree order, which would pick B.
    EXPECT_EQ(tree.neighbor(A, Direction::down, {0, 0, 1000, 700}), C);
}

TEST(LayoutGeometry, LayoutOfAStoredSplitWithTooFewSharesDoesNotFail) {
    // With no shares stored, the children are laid out as equals: 994 / 2 = 497.
    const LayoutNode stored = split(1, SplitAxis::horizontal, {}, {leaf(A), leaf(B)});
    const auto frames = stored.frames({0, 0, 1000, 600}, 6);
    EXPECT_EQ(frames.at(A), (Rect{0, 0, 497, 600}));
    EXPECT_EQ(frames.at(B), (Rect{503, 0, 497, 600}));
}

} // namespace
} // namespace ravlen
