/*
 * Exercises a tab as it is split, loses panes, is repaired after loading and is copied with its
 * workspace. A tab keeps its panes twice, as leaves of the layout tree and as a list of
 * descriptors, and its focus and zoom refer to those leaves by identifier. Most tests change one
 * side and check that the others follow, with isConsistent as the common measure. The copy tests
 * then check that the same links survive when identifiers are replaced throughout a snapshot.
 */
#include "LayoutBuilders.h"
#include "WorkspaceKit/WorkspaceSnapshot.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace ravlen {
namespace {

using namespace ravlen::testing;

// Two calls with the same identifier give equal descriptors, which lets the tests compare whole
// tabs and lists by value.
PaneDescriptor pane(const PaneID& id) {
    return PaneDescriptor{id, SessionKind::localShell(), {}, {}, {}, false};
}

// Three panes side by side, A, B, C, with the focus on `focus`.
TabModel rowOfThree(PaneID focus) {
    // Each call draws a new tab identifier, so two rows never compare equal; tests that compare
    // tabs take a copy first.
    return TabModel{TabID::random(), {}, H(1, {leaf(A), leaf(B), leaf(C)}), {pane(A), pane(B), pane(C)},
                    focus,           {}};
}

TEST(TabOperations, SingleTabHoldsOneFocusedPane) {
    const TabModel tab = TabModel::single(pane(A), "Build");
    EXPECT_EQ(tab.layout, leaf(A));
    EXPECT_EQ(tab.panes, std::vector<PaneDescriptor>{pane(A)});
    EXPECT_EQ(tab.focusedPane, A);
    EXPECT_FALSE(tab.zoomedPane);
    EXPECT_EQ(tab.customTitle, "Build");
    EXPECT_TRUE(tab.isConsistent());
    EXPECT_NE(TabModel::single(pane(A)).id, tab.id);
}

TEST(TabOperations, SplitAddsTheDescriptorFocusesItAndClearsTheZoom) {
    TabModel tab = TabModel::single(pane(A));
    tab.zoomedPane = A;
    ASSERT_TRUE(tab.split(A, SplitAxis::vertical, pane(B), true));
    // The last argument puts the new pane ahead of the target in the layout, while its descriptor
    // is appended to the list. The order of panes therefore need not match the order of the
    // leaves.
    EXPECT_EQ(tab.layout.panes(), (std::vector<PaneID>{B, A}));
    EXPECT_EQ(tab.panes.back().id, B);
    EXPECT_EQ(tab.focusedPane, B);
    EXPECT_FALSE(tab.zoomedPane);
    EXPECT_TRUE(tab.isConsistent());
}

TEST(TabOperations, RefusedSplitsChangeNothing) {
    const TabModel original = rowOfThree(A);
    // The first pair names a target that is not in the layout, the second adds a pane that is
    // already a leaf. Both must be refused before anything is altered, which the comparison of the
    // whole tab confirms.
    for (auto [target, added] : {std::pair{X, D}, std::pair{A, B}}) {
        TabModel tab = original;
        EXPECT_FALSE(tab.split(target, SplitAxis::horizontal, pane(added), false));
        EXPECT_EQ(tab, original);
    }
    // A descriptor that is not a leaf does not block the split: the tab then holds it twice.
    TabModel tab = TabModel::single(pane(A));
    tab.panes.push_back(pane(B));
    EXPECT_TRUE(tab.split(A, SplitAxis::horizontal, pane(B), false));
    EXPECT_EQ(tab.panes.size(), 3u);
}

TEST(TabOperations, RemovingMovesTheFocusToThePaneThatTookThePlace) {
    struct Case {
        PaneID focus;
        PaneID removed;
        PaneID expectedFocus;
    };
    // When the focused pane goes, the focus moves to the pane now at its position: removing B from
    // A, B, C brings C to the second place. Removing the last pane leaves no such position, so the
    // focus falls back to the new last one, B. If another pane is removed, the focus stays.
    const std::vector<Case> cases{{B, B, C}, {C, C, B}, {B, A, B}, {A, A, B}};
    for (const Case& c : cases) {
        // The last byte of the identifier is enough to tell the panes apart in a message, and the
        // cast prints it as a number instead of a character.
        SCOPED_TRACE(::testing::Message() << "focus " << int(c.focus.raw().bytes()[15]) << ", removing "
                                          << int(c.removed.raw().bytes()[15]));
        TabModel tab = rowOfThree(c.focus);
        auto removed = tab.remove(c.removed);
        ASSERT_TRUE(removed);
        EXPECT_EQ(removed->id, c.removed);
        EXPECT_EQ(tab.focusedPane, c.expectedFocus);
        EXPECT_FALSE(tab.layout.contains(c.removed));
        EXPECT_TRUE(tab.isConsistent());
    }
}

TEST(TabOperations, RemovingTheOnlyPaneLeavesAnEmptyTab) {
    TabModel tab = TabModel::single(pane(A));
    auto removed = tab.remove(A);
    ASSERT_TRUE(removed);
    EXPECT_TRUE(tab.isEmpty());
    EXPECT_FALSE(tab.focusedPane);
    // The layout keeps its old leaf after the last removal, so emptiness has to be read from
    // isEmpty and not from the layout.
    EXPECT_EQ(tab.layout, leaf(A));
}

TEST(TabOperations, RemovingAPaneWithoutDescriptorChangesNothing) {
    TabModel tab = rowOfThree(A);
    // Erasing the second descriptor leaves B as a leaf without one. The removal must then return
    // nothing and keep that leaf, as there is no descriptor to hand back.
    tab.panes.erase(tab.panes.begin() + 1);
    const TabModel before = tab;
    EXPECT_FALSE(tab.remove(B));
    EXPECT_EQ(tab, before);
}

TEST(TabOperations, RemovingTheZoomedPaneClearsTheZoom) {
    TabModel tab = rowOfThree(A);
    tab.zoomedPane = C;
    tab.remove(C);
    EXPECT_FALSE(tab.zoomedPane);
    // The second half runs on the same tab, now down to A and B, and shows that a zoom on a pane
    // that stays is kept.
    tab.zoomedPane = A;
    tab.remove(B);
    EXPECT_EQ(tab.zoomedPane, A);
}

TEST(TabOperations, DescriptorLookupAndUpdateUseTheFirstMatch) {
    TabModel tab = rowOfThree(A);
    tab.update(B, [](PaneDescriptor& d) { d.customTitle = "renamed"; });
    // An update for an identifier without a descriptor adds none, so the lookup of X below still
    // gives null.
    tab.update(X, [](PaneDescriptor& d) { d.customTitle = "never"; });
    ASSERT_NE(tab.descriptor(B), nullptr);
    EXPECT_EQ(tab.descriptor(B)->customTitle, "renamed");
    EXPECT_EQ(tab.descriptor(X), nullptr);
    EXPECT_EQ(tab.descriptor(A)->customTitle, std::nullopt);
}

TEST(TabOperations, Consistency) {
    struct Case {
        const char* name;
        TabModel tab;
        bool consistent;
    };
    // Every row after the first breaks one link: focus or zoom that is missing or points outside
    // the layout, descriptors that do not match the leaves one to one, or a split with a single
    // child.
    const std::vector<Case> cases{
        {"row of three", rowOfThree(A), true},
        {"focus absent with a pane", TabModel{TabID(), {}, leaf(A), {pane(A)}, {}, {}}, false},
        {"focus not a leaf", TabModel{TabID(), {}, leaf(A), {pane(A)}, X, {}}, false},
        {"zoom not a leaf", TabModel{TabID(), {}, leaf(A), {pane(A)}, A, X}, false},
        {"descriptor without leaf", TabModel{TabID(), {}, leaf(A), {pane(A), pane(B)}, A, {}}, false},
        {"duplicate descriptor", TabModel{TabID(), {}, leaf(A), {pane(A), pane(A)}, A, {}}, false},
        {"malformed layout",
         TabModel{TabID(), {}, split(1, SplitAxis::horizontal, {1}, {leaf(A)}), {pane(A)}, A, {}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.tab.isConsistent(), c.consistent);
    }
}

TEST(TabRepair, BringsStoredTabsBackInStep) {
    struct Case {
        const char* name;
        TabModel tab;
        LayoutNode layout;
        std::vector<PaneID> descriptors;
        std::optional<PaneID> focus;
        std::optional<PaneID> zoom;
    };
    // Repair keeps the leaves that have a descriptor and occur once, then drops descriptors
    // without a leaf. From leaves A, B, A only B is left, because neither A can be preferred. If
    // no leaf survives, the first descriptor supplies a new single leaf. Descriptors stay in their
    // stored order, so B, A remains so under a layout of A, B. A lost focus moves to the first
    // leaf, which even an empty tab with leaf A receives, and a lost zoom is cleared.
    const std::vector<Case> cases{
        {"focus absent", TabModel{TabID(), {}, leaf(A), {pane(A)}, {}, {}}, leaf(A), {A}, A, {}},
        {"leaf without descriptor",
         TabModel{TabID(), {}, H(1, {leaf(A), leaf(X)}), {pane(A)}, X, X},
         leaf(A),
         {A},
         A,
         {}},
        {"leaf named twice goes entirely",
         TabModel{TabID(), {}, H(1, {leaf(A), leaf(B), leaf(A)}), {pane(A), pane(B)}, A, {}},
         leaf(B),
         {B},
         B,
         {}},
        {"no leaf described",
         TabModel{TabID(), {}, H(1, {leaf(X), leaf(D)}), {pane(A), pane(B)}, {}, {}},
         leaf(A),
         {A},
         A,
         {}},
        {"unmatched descriptors dropped",
         TabModel{TabID(), {}, H(1, {leaf(A), leaf(B)}), {pane(C), pane(B), pane(A)}, B, A},
         H(1, {leaf(A), leaf(B)}),
         {B, A},
         B,
         A},
        {"second descriptor with a seen identifier dropped",
         TabModel{TabID(),
                  {},
                  H(1, {leaf(A), leaf(B)}),
                  {pane(A), pane(B), PaneDescriptor{A, SessionKind::ssh("h")}},
                  A,
                  {}},
         H(1, {leaf(A), leaf(B)}),
         {A, B},
         A,
         {}},
        {"empty stays empty", TabModel{TabID(), {}, leaf(A), {}, {}, {}}, leaf(A), {}, A, {}},
        {"stored split without children",
         TabModel{TabID(), {}, split(1, SplitAxis::vertical, {}, {}), {}, {}, {}},
         split(1, SplitAxis::vertical, {}, {}),
         {},
         std::nullopt,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TabModel tab = c.tab;
        tab.repair();
        EXPECT_EQ(tab.layout, c.layout);
        std::vector<PaneID> ids;
        for (const PaneDescriptor& d : tab.panes) {
            ids.push_back(d.id);
        }
        EXPECT_EQ(ids, c.descriptors);
        EXPECT_EQ(tab.focusedPane, c.focus);
        EXPECT_EQ(tab.zoomedPane, c.zoom);
        // Empty tabs are left out here; for them the table's expected values are the whole check.
        if (!tab.isEmpty()) {
            EXPECT_TRUE(tab.isConsistent());
        }
    }
}

TEST(TabRepair, KeepsTheFirstOfTwoDescriptorsWithOneIdentifier) {
    // Both descriptors share an identifier but differ in kind, so the kind shows which of them was
    // kept.
    TabModel tab{TabID(), {}, leaf(A), {PaneDescriptor{A, SessionKind::ssh("first")}, PaneDescriptor{A}},
                 A,       {}};
    tab.repair();
    ASSERT_EQ(tab.panes.size(), 1u);
    EXPECT_EQ(tab.panes[0].kind, SessionKind::ssh("first"));
    EXPECT_TRUE(tab.isConsistent());
}

TEST(TabRepair, AConsistentTabOnlyPassesThroughNormalisation) {
    TabModel tab = rowOfThree(B);
    tab.zoomedPane = C;
    // Focus and zoom are set to different panes, so the comparison would also notice a repair that
    // reset either of them to the first leaf.
    const TabModel before = tab;
    tab.repair();
    EXPECT_EQ(tab, before);
}

// Gathers the identifiers that a copy must replace: those of the snapshot, its windows, tabs and
// panes. Split identifiers are left out because copies keep them.
std::unordered_set<std::string> identities(const WorkspaceSnapshot& snapshot) {
    std::unordered_set<std::string> ids{snapshot.id.text()};
    for (const WindowModel& window : snapshot.windows) {
        ids.insert(window.id.raw().text());
        for (const TabModel& tab : window.tabs) {
            ids.insert(tab.id.raw().text());
            for (const PaneDescriptor& d : tab.panes) {
                ids.insert(d.id.raw().text());
            }
        }
    }
    return ids;
}

TEST(SnapshotCopy, EveryCopyGetsFreshIdentifiersButKeepsSplitIds) {
    // Focus and zoom sit on different panes and the selected tab is the second one, so a copy that
    // merely fell back to the first entry would fail.
    const TabModel tab{TabID::random(),    "T", split(1, SplitAxis::vertical, {0.3, 0.7}, {leaf(A), leaf(B)}),
                       {pane(A), pane(B)}, B,   A};
    const WindowModel window = WindowModel::make(WindowID::random(), {TabModel::single(pane(C)), tab}, tab.id,
                                                 Rect{1, 2, 3, 4}, std::nullopt, true, 2);
    const WorkspaceSnapshot saved{Uuid::random(), "Saved", {window}, *parseIso8601("2024-01-01T00:00:00Z")};

    const WorkspaceSnapshot first = saved.instantiated();
    const WorkspaceSnapshot second = saved.instantiated();
    for (const WorkspaceSnapshot* copy : {&first, &second}) {
        for (const std::string& id : identities(*copy)) {
            // No identifier of the saved snapshot may reappear, so a saved workspace can be opened
            // while an earlier copy is still in use.
            EXPECT_FALSE(identities(saved).contains(id));
        }
        EXPECT_EQ(copy->name, "Saved");
        EXPECT_EQ(copy->savedAt, saved.savedAt);
        const WindowModel& copied = copy->windows[0];
        EXPECT_EQ(copied.frame, window.frame);
        EXPECT_TRUE(copied.isFullScreen);
        EXPECT_EQ(copied.screenSlot, 2);
        EXPECT_EQ(copied.selectedTab, copied.tabs[1].id);
        const TabModel& copiedTab = copied.tabs[1];
        EXPECT_EQ(copiedTab.layout.id(), splitNumbered(1));
        EXPECT_EQ(copiedTab.layout.fractions(), (std::vector<double>{0.3, 0.7}));
        // Leaves and descriptors must be given the same new identifiers, or the copied layout
        // would no longer lead to its panes.
        EXPECT_EQ(copiedTab.layout.panes(),
                  (std::vector<PaneID>{copiedTab.panes[0].id, copiedTab.panes[1].id}));
        EXPECT_EQ(copiedTab.focusedPane, copiedTab.panes[1].id);
        EXPECT_EQ(copiedTab.zoomedPane, copiedTab.panes[0].id);
        EXPECT_TRUE(copiedTab.isConsistent());
    }
    // Copies must also differ from each other, which a fixed mapping from old to new identifiers
    // would not achieve.
    for (const std::string& id : identities(first)) {
        EXPECT_FALSE(identities(second).contains(id));
    }
}

TEST(SnapshotCopy, UnmatchedSelectionAndFocusFollowTheirOwnRules) {
    // The focus D matches neither a leaf nor a descriptor, X is a leaf without a descriptor, and
    // the window below selects a tab it does not hold. Copying does not repair the tab: the
    // selection falls back to the first tab, whereas the focus is cleared.
    const TabModel tab{TabID::random(), {}, H(1, {leaf(A), leaf(X)}), {pane(A)}, D, {}};
    const WindowModel window{
        WindowID::random(), {tab, TabModel::single(pane(B))}, TabID::random(), {}, {}, false, {}};
    const WorkspaceSnapshot copy = WorkspaceSnapshot{Uuid::random(), "x", {window}, {}}.instantiated();
    const WindowModel& copied = copy.windows[0];
    EXPECT_EQ(copied.selectedTab, copied.tabs[0].id);
    EXPECT_FALSE(copied.tabs[0].focusedPane);
    // A leaf without a descriptor keeps its identifier.
    EXPECT_EQ(copied.tabs[0].layout.panes()[1], X);
}

} // namespace
} // namespace ravlen
