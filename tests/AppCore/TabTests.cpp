/*
 * Drives tab and pane commands through the model and checks the two things they must keep in step:
 * the window's tabs, layouts, selection and focus on one side, and the sessions held for the panes
 * on the other. Opening a window creates sessions without starting them, so a test that needs a
 * busy pane starts it first. Close questions go to the fixture, which records them and replies
 * with a preset answer, except where a test installs its own handler. Tabs and panes are compared
 * by id, since their positions shift with each change.
 */
#include "common/PaneModelSupport.h"

#include "AppCore/PaneDrag.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ravlen::testing {
namespace {

class Tabs : public ::testing::Test, public ModelFixture {};

// An id that is not in the list gives the list's size, so a missing tab fails the comparison:
// among four tabs it yields 4, while the highest expected place is 3.
std::size_t position(const std::vector<TabID>& ids, const TabID& id) {
    return static_cast<std::size_t>(std::find(ids.begin(), ids.end(), id) - ids.begin());
}

TEST_F(Tabs, ANewTabFollowsTheSelectedOneOrGoesLastAndIsSelected) {
    AppModel& model = makeModel();
    struct Case {
        const char* name;
        std::optional<std::size_t> selected;
        std::size_t inserted;
    };
    // With the tab at index 1 selected the new one lands at 2, pushing the old third tab to 3.
    // Without a selection it goes behind all three, which is also where selecting the last one
    // puts it.
    const Case cases[] = {
        {"second of three selected", 1, 2}, {"none selected", std::nullopt, 3}, {"last selected", 2, 3}};
    for (const Case& item : cases) {
        WindowState* window =
            model.windows().openWindow(std::vector<TabModel>{shellTab(), shellTab(), shellTab()});
        // Clearing the selection is a state of its own here, and the new tab must be selected even
        // when nothing was before.
        window->setSelectedTabID(item.selected ? std::optional(window->tabs()[*item.selected].id)
                                               : std::nullopt);
        const TabID added = model.newTab(*window, SessionKind::localShell());
        const auto ids = tabIDs(*window);
        ASSERT_EQ(ids.size(), 4u) << item.name;
        EXPECT_EQ(position(ids, added), item.inserted) << item.name;
        EXPECT_EQ(window->selectedTabID(), added) << item.name;
        // The session has to exist as soon as the tab does, before anything starts it.
        EXPECT_NE(model.panes().session(window->tabs()[item.inserted].panes.front().id), nullptr)
            << item.name;
        EXPECT_EQ(window->tabs()[item.inserted].customTitle, std::nullopt) << item.name;
    }
    EXPECT_TRUE(model.windows().autosaveScheduled());
}

TEST_F(Tabs, MovingATabClampsItsDestinationAndKeepsTheSelection) {
    AppModel& model = makeModel();
    struct Case {
        std::size_t moved;
        std::int64_t destination;
        std::vector<std::size_t> order; // the original positions, in their new order
    };
    // The destination is the tab's index in the finished order. Moving 0 to 1 takes it out,
    // leaving 1, 2, and puts it back at index 1, giving 1, 0, 2. Out of range values are clamped,
    // so 99 means last and -5 means first; moving 1 to 1 changes nothing.
    const Case cases[] = {
        {0, 99, {1, 2, 0}}, {2, -5, {2, 0, 1}}, {0, 1, {1, 0, 2}}, {2, 1, {0, 2, 1}}, {1, 1, {0, 1, 2}}};
    for (const Case& item : cases) {
        WindowState* window =
            model.windows().openWindow(std::vector<TabModel>{shellTab(), shellTab(), shellTab()});
        const auto before = tabIDs(*window);
        // The middle tab is selected because most moves shift it: sending tab 0 to the end brings
        // it to index 0. The selection has to follow the id and not the index.
        window->setSelectedTabID(before[1]);
        model.moveTab(before[item.moved], *window, item.destination);
        std::vector<TabID> expected;
        for (std::size_t index : item.order)
            expected.push_back(before[index]);
        EXPECT_EQ(tabIDs(*window), expected) << "tab " << item.moved << " to " << item.destination;
        EXPECT_EQ(window->selectedTabID(), before[1]) << "tab " << item.moved << " to " << item.destination;
    }
}

TEST_F(Tabs, RemovingATabSelectsTheOneAtItsPlaceOrTheNewLast) {
    AppModel& model = makeModel();
    struct Case {
        const char* name;
        std::size_t removed;
        std::size_t selected;
        std::size_t selectedAfter; // original position
    };
    // Removing the selected tab 1 lets the old tab 2 slide into its place and take the selection.
    // Removing the selected tab 2 leaves nothing at that place, so the new last one, tab 1, is
    // selected. When tab 0 goes while tab 2 is selected, the selection stays with the same tab
    // although its index drops to 1.
    const Case cases[] = {{"the selected last tab", 2, 2, 1},
                          {"the selected middle tab", 1, 1, 2},
                          {"an unselected tab", 0, 2, 2}};
    for (const Case& item : cases) {
        WindowState* window =
            model.windows().openWindow(std::vector<TabModel>{shellTab(), shellTab(), shellTab()});
        const auto before = tabIDs(*window);
        window->setSelectedTabID(before[item.selected]);
        // The broadcast set holds the tab to be removed and the next one, wrapping from 2 to 0.
        // The close must take out the removed id and leave the other, even though it is then alone
        // in the set.
        window->setBroadcastTabs({before[item.removed], before[(item.removed + 1) % 3]});
        const PaneID gone = firstPane(*window, item.removed);
        model.closeTab(before[item.removed], *window, false);
        EXPECT_EQ(window->tabs().size(), 2u) << item.name;
        EXPECT_EQ(window->selectedTabID(), before[item.selectedAfter]) << item.name;
        EXPECT_EQ(window->broadcastTabs(), std::set<TabID>{before[(item.removed + 1) % 3]}) << item.name;
        EXPECT_EQ(model.panes().session(gone), nullptr) << item.name;
    }
    EXPECT_TRUE(questions.empty()); // nothing ran
}

// An ordinary window goes away with its last pane. The quick terminal's window state stays, empty,
// and the terminal is told once so that it can act on it.
TEST_F(Tabs, ClosingTheLastPaneRemovesItsWindowButOnlyTellsTheQuickTerminal) {
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    model.closePane(firstPane(*window), *window, false);
    EXPECT_TRUE(model.windows().list().empty());
    EXPECT_EQ(controllers.front()->closes, 1);
    EXPECT_TRUE(model.panes().sessions().empty());

    const TabModel quickTab = shellTab();
    auto quick = std::make_unique<CountingQuickTerminal>(std::vector<TabModel>{quickTab});
    CountingQuickTerminal* terminal = quick.get();
    model.setQuickTerminal(std::move(quick));
    // The session is made by hand, so its absence at the end shows that the close removed it and
    // not that it never existed.
    model.panes().ensureSession(quickTab.panes.front());
    model.closePane(quickTab.panes.front().id, terminal->windowState, false);
    EXPECT_EQ(terminal->emptied, 1);
    EXPECT_TRUE(terminal->windowState.tabs().empty());
    EXPECT_EQ(model.panes().session(quickTab.panes.front().id), nullptr);
}

TEST_F(Tabs, ClosingABusyPaneOrTabAsksWithTheProgramOrAProcess) {
    AppModel& model = makeModel();
    TabModel busy = tabOf(SessionKind::command("sleep 300"));
    PaneDescriptor second;
    second.id = PaneID::random();
    second.kind = SessionKind::command("sleep 300");
    busy.split(busy.panes.front().id, SplitAxis::horizontal, second, false);
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{busy, shellTab()});
    const PaneID pane = firstPane(*window);
    // The two panes of the first tab are started and the shell tab is not. All three have
    // sessions, but only these two are running when the tab's question counts them.
    for (const PaneID& each : window->tabs()[0].layout.panes())
        model.panes().startIfNeeded(each);
    // Busy is known right after the start, while the program's name comes from sampling. That gap
    // is why the pane's question below says "a process" instead of naming sleep.
    ASSERT_TRUE(model.panes().session(pane)->isBusy());
    ASSERT_EQ(model.panes().session(pane)->foregroundProcessName(), std::nullopt); // not sampled yet

    // The fixture now declines, so both closes must leave the two tabs, the two panes and the
    // three sessions as they were.
    answer = false;
    model.closePane(pane, *window, false);
    model.closeTab(busy.id, *window, false);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].title, "Close this pane?");
    EXPECT_EQ(questions[0].message, "\u201Ca process\u201D is still running. Closing the pane ends it.");
    EXPECT_EQ(questions[0].button, "Close Pane");
    EXPECT_EQ(questions[1].title, "Close this tab?");
    EXPECT_EQ(questions[1].message, "2 session(s) are still running. Closing the tab ends them.");
    EXPECT_EQ(questions[1].button, "Close Tab");
    EXPECT_EQ(window->tabs().size(), 2u);
    EXPECT_EQ(window->tabs()[0].panes.size(), 2u);
    EXPECT_EQ(model.panes().sessions().size(), 3u);

    // Confirmation off: nothing is asked.
    AppSettings settings = model.state().settings();
    settings.confirmCloseRunning = false;
    model.state().setSettings(settings);
    // The same close as before now goes through unasked: the question count stays at 2, and both
    // running sessions go with the tab, leaving the shell's.
    model.closeTab(busy.id, *window, false);
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(window->tabs().size(), 1u);
    EXPECT_EQ(model.panes().sessions().size(), 1u);
}

TEST_F(Tabs, APaneClosedWhileTheQuestionWaitedIsLeftAlone) {
    // Filled in later, once the pane and window it needs exist. The handler holds it by reference
    // and so calls whatever is set at that time; calling it while empty would throw.
    std::function<void()> whileAsking;
    environment.ask = [&](const Question& question) {
        // The pane is closed before the answer is given, so the yes arrives for a pane that is
        // already gone.
        whileAsking();
        question.answer(true);
    };
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(
        std::vector<TabModel>{tabOf(SessionKind::command("sleep 300")), shellTab()});
    const PaneID pane = firstPane(*window);
    model.panes().startIfNeeded(pane);
    const TabID other = window->tabs()[1].id;
    // The pane goes another way while the question waits.
    whileAsking = [&] { model.closePane(pane, *window, true); };
    // The close made during the question has removed the pane and its tab. The approval that
    // follows must find nothing to do, and must not take the shell tab, or with it the window, in
    // the pane's stead.
    model.closePane(pane, *window, false);
    ASSERT_EQ(window->tabs().size(), 1u);
    EXPECT_EQ(window->tabs()[0].id, other);
    EXPECT_EQ(model.windows().list().size(), 1u);
}

TEST_F(Tabs, SelectionAndFocusWrapInBothDirections) {
    AppModel& model = makeModel();
    WindowState* window =
        model.windows().openWindow(std::vector<TabModel>{panesTab(3), shellTab(), shellTab()});
    const auto tabs = tabIDs(*window);
    const auto panes = window->tabs()[0].layout.panes();
    struct Case {
        const char* name;
        // Tab cases come first and leave the second tab selected. The pane cases therefore also
        // need focus to work on a pane whose tab is not the selected one.
        bool tabOffset; // else a pane offset
        std::size_t from;
        std::int64_t offset;
        std::size_t to;
    };
    // With three entries, a step of -1 from index 0 wraps to 2 and a step of 1 from index 2 wraps
    // to 0.
    const Case cases[] = {{"previous tab from the first", true, 0, -1, 2},
                          {"next tab from the last", true, 2, 1, 0},
                          {"next tab", true, 0, 1, 1},
                          {"previous pane from the first", false, 0, -1, 2},
                          {"next pane from the last", false, 2, 1, 0},
                          {"next pane", false, 1, 1, 2}};
    for (const Case& item : cases) {
        if (item.tabOffset) {
            model.selectTab(tabs[item.from], *window);
            model.selectTabByOffset(item.offset, *window);
            EXPECT_EQ(window->selectedTabID(), tabs[item.to]) << item.name;
        } else {
            model.focus(panes[item.from], *window);
            model.cycleFocus(item.offset, *window);
            EXPECT_EQ(window->focusedPane(), panes[item.to]) << item.name;
        }
    }
}

TEST_F(Tabs, ZoomTogglesFollowsCycledFocusStopsDirectionalFocusAndEndsWithAMove) {
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{panesTab(3)});
    const auto panes = window->tabs()[0].layout.panes();
    // Read afresh on each use, because the steps below change the tab one after another.
    const auto zoomed = [&] { return window->tabs()[0].zoomedPane; };

    model.toggleZoom(*window);
    EXPECT_EQ(zoomed(), panes[0]);
    // While a pane is zoomed, directional focus does nothing, although there is a pane to the
    // right.
    model.moveFocus(Direction::right, *window);
    EXPECT_EQ(window->focusedPane(), panes[0]);
    // Cycling is still allowed and takes the zoom along, so the focused pane remains the visible
    // one.
    model.cycleFocus(1, *window);
    EXPECT_EQ(window->focusedPane(), panes[1]);
    EXPECT_EQ(zoomed(), panes[1]);
    model.toggleZoom(*window);
    EXPECT_EQ(zoomed(), std::nullopt);
    // Zoom is off again and the same command now works, moving from the second pane to the third.
    // That shows the earlier standstill was due to the zoom.
    model.moveFocus(Direction::right, *window);
    EXPECT_EQ(window->focusedPane(), panes[2]);
    // The panes stand side by side, so nothing lies above and the focus stays.
    model.moveFocus(Direction::up, *window);
    EXPECT_EQ(window->focusedPane(), panes[2]);

    // The third pane is zoomed and then dropped left of the first, giving the order 2, 0, 1. The
    // move ends the zoom, since the new layout would otherwise be hidden, but the moved pane keeps
    // the focus.
    model.toggleZoom(*window);
    model.movePane(panes[2], DropEdge::left, panes[0]);
    EXPECT_EQ(zoomed(), std::nullopt);
    EXPECT_EQ(window->tabs()[0].layout.panes(), (std::vector<PaneID>{panes[2], panes[0], panes[1]}));
    EXPECT_EQ(window->focusedPane(), panes[2]);
}

TEST_F(Tabs, APaneMovesToAnotherTabOrATabOfItsOwn) {
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{panesTab(2), shellTab()});
    const auto pair = window->tabs()[0].layout.panes();
    const PaneID single = firstPane(*window, 1);
    const TabID singleTab = window->tabs()[1].id;

    // A pane alone in its tab already has what is asked for, so the tab keeps its id and place and
    // no new one appears.
    model.movePaneToNewTab(single, *window);
    EXPECT_EQ(tabIDs(*window)[1], singleTab); // a single pane stays

    // The new tab goes right after the one the pane came from, at index 1, and pushes the single
    // pane's tab to index 2.
    model.movePaneToNewTab(pair[1], *window);
    ASSERT_EQ(window->tabs().size(), 3u);
    EXPECT_EQ(window->tabs()[0].layout.panes(), std::vector<PaneID>{pair[0]});
    EXPECT_EQ(window->tabs()[1].layout.panes(), std::vector<PaneID>{pair[1]});
    EXPECT_EQ(window->selectedTabID(), window->tabs()[1].id);

    // Dropped below a pane of the first tab, the single pane's tab goes and the first tab splits.
    model.movePane(single, DropEdge::bottom, pair[0]);
    ASSERT_EQ(window->tabs().size(), 2u);
    const TabModel& joined = window->tabs()[0];
    // Dropping at the bottom puts the moved pane second on a vertical axis, which stacks the two.
    EXPECT_EQ(joined.layout.panes(), (std::vector<PaneID>{pair[0], single}));
    EXPECT_EQ(joined.layout.axis(), SplitAxis::vertical);
    EXPECT_EQ(window->selectedTabID(), joined.id);
    EXPECT_EQ(window->focusedPane(), single);
    // The pane's old tab is removed as in a close, but the session must survive because the pane
    // has only moved.
    EXPECT_NE(model.panes().session(single), nullptr);
}

TEST_F(Tabs, DuplicatingAndOpeningAHostSplitToTheRight) {
    AppModel& model = makeModel();
    TabModel tab = tabOf(SessionKind::command("top"));
    tab.panes.front().customTitle = "Monitor";
    tab.panes.front().role = "logs";
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{tab});
    const PaneID original = firstPane(*window);

    // A duplicate repeats what the pane runs, not what it was called or used for: the command is
    // copied, the custom title and the role are not.
    model.duplicatePane(original, *window);
    auto panes = window->tabs()[0].layout.panes();
    ASSERT_EQ(panes.size(), 2u);
    const PaneDescriptor* copy = window->tabs()[0].descriptor(panes[1]);
    EXPECT_EQ(copy->kind, SessionKind::command("top"));
    EXPECT_EQ(copy->customTitle, std::nullopt);
    EXPECT_EQ(copy->role, std::nullopt);
    EXPECT_EQ(window->focusedPane(), panes[1]);
    EXPECT_NE(model.panes().session(panes[1]), nullptr);

    SSHHostProfile profile;
    profile.id = Uuid::random();
    profile.label = "Build box";
    profile.host = "build";
    // True splits the focused pane and false, further down, opens a tab. Both ways keep the
    // profile's id in the session kind and use its label as the pane's title.
    model.openSSH(profile, *window, true);
    // The pane list is a copy from before the split and has to be fetched again.
    panes = window->tabs()[0].layout.panes();
    ASSERT_EQ(panes.size(), 3u);
    EXPECT_EQ(window->tabs()[0].descriptor(panes[2])->kind, SessionKind::ssh("build", profile.id));
    EXPECT_EQ(window->tabs()[0].descriptor(panes[2])->customTitle, "Build box");

    model.openSSH(profile, *window, false);
    ASSERT_EQ(window->tabs().size(), 2u);
    EXPECT_EQ(window->selectedTabID(), window->tabs()[1].id);
    EXPECT_EQ(window->tabs()[1].panes.front().kind, SessionKind::ssh("build", profile.id));
    EXPECT_EQ(window->tabs()[1].panes.front().customTitle, "Build box");
    // The original, its duplicate, the ssh split and the ssh tab each have one.
    EXPECT_EQ(model.panes().sessions().size(), 4u);
}

TEST_F(Tabs, ASplitThatWouldLeaveAPaneTooSmallForItsTerminalIsRefusedWithABanner) {
    // The canvas of a window without a controller is 1000 x 700; compact headers are 24 high.
    struct Case {
        const char* name;
        SplitAxis axis;
        bool headers;
        std::size_t panes; // where repeated splits of the newest pane stop
    };
    // Each split takes 6 off and halves the rest, so 1000 wide gives 497, then 245.5, then 119.75.
    // Stacked, 700 gives 347, 170.5, 82.25 and 38.125. Under a 24 high header the last would keep
    // about 14 and is refused, so four panes remain. Without headers 38.125 is enough for a fifth
    // pane, and the next split, at about 16, is refused.
    const Case cases[] = {
        {"side by side", SplitAxis::horizontal, true, 4}, // 497, 245.5, 119.75 wide; 56.9 is too narrow
        {"stacked", SplitAxis::vertical, true, 4},        // 82.25 high holds 58 under the header; 38 does not
        {"stacked without headers", SplitAxis::vertical, false, 5},
    };
    for (const Case& item : cases) {
        AppModel& model = makeModel();
        AppSettings settings = model.state().settings();
        settings.showPaneHeaders = item.headers;
        model.state().setSettings(settings);
        WindowState* window = model.windows().openWindow();
        // Each split focuses the new pane, so the next attempt halves the newest one. Thirty
        // attempts go far past the limit, which means the later ones are refused and must leave
        // the count alone.
        for (int attempt = 0; attempt < 30; ++attempt)
            model.splitPane(*window->focusedPane(), item.axis, SessionKind::localShell(), *window);
        EXPECT_EQ(window->tabs()[0].panes.size(), item.panes) << item.name;
        ASSERT_TRUE(window->banner().has_value()) << item.name;
        EXPECT_EQ(window->banner()->style, Banner::Style::info) << item.name;
        EXPECT_EQ(window->banner()->text, "This pane is too small to split: a terminal would not fit.")
            << item.name;

        // A refused split changes nothing else: layout, focus, sessions.
        const TabModel before = window->tabs()[0];
        const std::size_t sessions = model.panes().sessions().size();
        // Cleared first, so the banner found afterwards has to come from the refusal that follows.
        window->setBanner(std::nullopt);
        EXPECT_FALSE(model.splitPane(*window->focusedPane(), item.axis, SessionKind::localShell(), *window));
        EXPECT_EQ(window->tabs()[0], before) << item.name;
        EXPECT_EQ(model.panes().sessions().size(), sessions) << item.name;
        EXPECT_TRUE(window->banner().has_value()) << item.name;
        // The other way there is still room.
        const SplitAxis other =
            item.axis == SplitAxis::horizontal ? SplitAxis::vertical : SplitAxis::horizontal;
        // The limit is judged along the axis of the split. A pane 119.75 wide is still 700 high,
        // so stacking gives two of 347; one that is 1000 wide gives two of 497.
        EXPECT_TRUE(model.splitPane(*window->focusedPane(), other, SessionKind::localShell(), *window))
            << item.name;
    }
}

TEST_F(Tabs, AnSshSplitRefusedForSizeLeavesTheFocusedPanesTitleAlone) {
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow();
    // Splits until there is no more room, so that the ssh split below is bound to be refused.
    for (int attempt = 0; attempt < 30; ++attempt)
        model.splitPane(*window->focusedPane(), SplitAxis::horizontal, SessionKind::localShell(), *window);
    const TabModel before = window->tabs()[0];
    SSHHostProfile profile;
    profile.id = Uuid::random();
    profile.label = "Build box";
    profile.host = "build";
    // A successful split leaves the new pane focused and titled with the host's label. After a
    // refusal the focus is still on the old pane, so a title given to the focused pane regardless
    // would land on the wrong one.
    model.openSSH(profile, *window, true);
    EXPECT_EQ(window->tabs()[0], before); // no pane, and no title on the pane that was focused
    EXPECT_EQ(window->tabs()[0].descriptor(*window->focusedPane())->customTitle, std::nullopt);
}

TEST_F(Tabs, ResizingMovesTheDividerAndEqualizingEvensItOut) {
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{panesTab(2)});
    const auto fractions = [&] { return window->tabs()[0].layout.fractions(); };
    model.resizeFocusedPane(Direction::right, *window);
    ASSERT_EQ(fractions().size(), 2u);
    // One step moves the divider by 0.04 of the width, from an even 0.5 to 0.54.
    EXPECT_NEAR(fractions()[0], 0.54, 1e-9);
    // Two panes side by side have no divider above or below, so an upward resize must not fall
    // back to the one between them.
    model.resizeFocusedPane(Direction::up, *window); // no divider there
    EXPECT_NEAR(fractions()[0], 0.54, 1e-9);
    model.equalizePanes(*window);
    EXPECT_NEAR(fractions()[0], 0.5, 1e-9);

    // Taken before the swap, as ids, so the reversed order can be compared with it.
    const auto panes = window->tabs()[0].layout.panes();
    model.swapPanes(panes[0], panes[1], *window);
    EXPECT_EQ(window->tabs()[0].layout.panes(), (std::vector<PaneID>{panes[1], panes[0]}));
}

TEST_F(Tabs, RestartingAPaneThatNeverStartedStartsItWithoutTheRestartLine) {
    AppModel& model = makeModel();
    WindowState* window =
        model.windows().openWindow(std::vector<TabModel>{tabOf(SessionKind::command("echo started-once"))});
    const PaneID pane = firstPane(*window);
    // Set by hand to stand for a note left by an earlier run, which the restart has to clear.
    model.panes().setPaneNote(pane, "old note");
    // The session exists but has not been started, so this has to act as a first start.
    model.panes().restartSession(pane);
    EXPECT_FALSE(model.panes().paneNotes().contains(pane));
    TerminalSession* session = model.panes().session(pane);
    ASSERT_TRUE(waitUntil([&] { return contains(session->bufferText(), "started-once"); }));
    // Checked only once the command's output has arrived, since a buffer that is still empty would
    // pass without showing anything.
    EXPECT_FALSE(contains(session->bufferText(), "new process started"));
}

TEST_F(Tabs, DroppedTextThatIsNoPanePayloadIsPasted) {
    AppModel& model = makeModel();
    // cat waits for input, and what is pasted to it shows up in the pane's buffer where the test
    // can find it.
    WindowState* window =
        model.windows().openWindow(std::vector<TabModel>{tabOf(SessionKind::command("cat")), shellTab()});
    const PaneID pane = firstPane(*window);
    model.panes().startIfNeeded(pane);
    // A copy of the tabs, so the comparison below is with their state before the drop.
    const auto layout = window->tabs();
    // The prefix is right but what follows is no pane id, so the whole text is pasted, prefix
    // included. The drop is close to the left edge, where a readable payload would have moved a
    // pane, so position alone must not change the layout.
    model.dropText(pane, "ravlen-pane:not-a-pane", 0.01, 0.5);
    EXPECT_TRUE(waitUntil(
        [&] { return contains(model.panes().session(pane)->bufferText(), "ravlen-pane:not-a-pane"); }));
    EXPECT_EQ(window->tabs(), layout);

    // A pane payload at the left edge moves the pane there.
    const PaneID other = firstPane(*window, 1);
    // The position is given as fractions, so 0.05 across and 0.5 down is the left edge. The other
    // pane lands before the target, and its own tab, now without panes, disappears.
    model.dropText(pane, std::string(PaneDrag::payloadPrefix) + other.raw().text(), 0.05, 0.5);
    ASSERT_EQ(window->tabs().size(), 1u);
    EXPECT_EQ(window->tabs()[0].layout.panes(), (std::vector<PaneID>{other, pane}));
}

} // namespace
} // namespace ravlen::testing
