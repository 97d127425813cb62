/*
 * Checks that panes and tabs can move between windows, or close, without disturbing what runs in
 * them. Moves start from a text drop, a detach or a merge, and the tests then look at the window
 * list, the tab layouts, the selection and the recorded controller calls. Where a process matters,
 * it is started first and compared by session and process afterwards. The fixture supplies the
 * screens, records the questions asked and gives the answer to them.
 */
#include "common/PaneModelSupport.h"

#include "AppCore/PaneDrag.h"
#include "WindowManager/PlacementEngine.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <functional>

namespace ravlen::testing {
namespace {

class WindowMoves : public ::testing::Test, public ModelFixture {};

// The two screens stand side by side, and the visible frame of both is 30 shorter than the full
// frame. Their identifiers, 1 and 2, are what a detach is given as its display.
const ScreenDescriptor mainScreen(1, "Main", Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1050}, 1, true);
const ScreenDescriptor sideScreen(2, "Side", Rect{1920, 0, 2560, 1440}, Rect{1920, 0, 2560, 1410}, 1, false);

// A pane running `sleep 300` alone in its window moves to another window three ways; every time the
// emptied window closes and the pane keeps its session, process and text.
TEST_F(WindowMoves, ARunningPaneKeepsItsSessionWhereverItGoes) {
    struct Case {
        const char* name;
        // Moves the pane out of `source` and returns the window that holds it now.
        std::function<WindowState*(AppModel&, const PaneID& pane, WindowState& source, WindowState& other)>
            move;
        bool besideTarget; // lands as the left neighbour of the other window's pane
    };
    const Case cases[] = {
        {"dropped on the left edge of a pane in another window",
         [](AppModel& model, const PaneID& pane, WindowState&, WindowState& other) {
             // The drop carries the drag prefix followed by the pane's identifier as text. The
             // position is a fraction of the target's size: 0.02 across and 0.5 down lies at the
             // left edge, halfway up.
             model.dropText(firstPane(other), std::string(PaneDrag::payloadPrefix) + pane.raw().text(), 0.02,
                            0.5);
             return &other;
         },
         true},
        {"detached as its window's only pane",
         [](AppModel& model, const PaneID& pane, WindowState& source, WindowState&) {
             // Detaching a window's sole pane still makes a new window, and the old one closes.
             return model.windows().detachPane(pane, source);
         },
         false},
        {"merged into another window",
         [](AppModel& model, const PaneID&, WindowState& source, WindowState& other) {
             model.windows().mergeWindow(source, other);
             return &other;
         },
         false},
    };
    for (const Case& item : cases) {
        AppModel& model = makeModel();
        WindowState* source = model.windows().openWindow(std::vector<TabModel>{shellTab()});
        WindowState* other = model.windows().openWindow(std::vector<TabModel>{shellTab()});
        const PaneID pane = firstPane(*source);
        const PaneID target = firstPane(*other);
        // Controllers are recorded in opening order, so the last but one belongs to the source. It
        // is fetched now because the source window is gone after the move.
        RecordingController* sourceController = controllers[controllers.size() - 2];
        const auto before = startSleeping(model, pane);
        ASSERT_TRUE(before) << item.name;

        WindowState* holder = item.move(model, pane, *source, *other);
        ASSERT_NE(holder, nullptr) << item.name;
        EXPECT_EQ(model.windows().windowContaining(pane), holder) << item.name;
        EXPECT_EQ(sourceController->closes, 1) << item.name;
        // Compares addresses only; the source may no longer exist, so it must not be dereferenced.
        EXPECT_EQ(std::count(model.windows().list().begin(), model.windows().list().end(), source), 0)
            << item.name;
        // Two windows were open. Dropping and merging leave 1, as the holder is the other window;
        // detaching leaves 2, as a new window replaces the source.
        EXPECT_EQ(model.windows().list().size(), 2u - (holder == other ? 1 : 0)) << item.name;
        if (item.besideTarget) {
            const TabModel& tab = holder->tabs()[0];
            EXPECT_EQ(tab.layout.panes(), (std::vector<PaneID>{pane, target})) << item.name;
            EXPECT_EQ(tab.layout.axis(), SplitAxis::horizontal) << item.name;
        }
        EXPECT_EQ(holder->focusedPane(), pane) << item.name;

        // The move went through deferred deletions and later turns; the process is untouched.
        scheduler.advance(std::chrono::seconds(1));
        QCoreApplication::processEvents();
        EXPECT_TRUE(stillRunning(model, pane, *before)) << item.name;
        EXPECT_EQ(before->session->status().kind, SessionStatus::Kind::running) << item.name;
        // The next round makes a new model, so this one's processes are ended and its controllers
        // forgotten.
        model.terminateAllSessions();
        controllers.clear();
    }
}

TEST_F(WindowMoves, ClosingABusyPaneAsksWithItsProgramAndADeclineChangesNothing) {
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{panesTab(2), shellTab()});
    const PaneID pane = firstPane(*window);
    const auto before = startSleeping(model, pane);
    ASSERT_TRUE(before);
    // A copy, so that the window's tabs after the declined questions can be compared with it.
    const auto tabs = window->tabs();

    answer = false;
    model.closePane(pane, *window, false);
    model.closeTab(tabs[0].id, *window, false);
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[0].message, "\u201Csleep\u201D is still running. Closing the pane ends it.");
    // The tab holds two panes but counts one running session, the sleeping one.
    EXPECT_EQ(questions[1].message, "1 session(s) are still running. Closing the tab ends them.");
    EXPECT_EQ(window->tabs(), tabs);
    EXPECT_TRUE(stillRunning(model, pane, *before));

    answer = true;
    model.closePane(pane, *window, false);
    // Agreeing asks once more, a third question in all, and then the pane goes and its neighbour
    // takes the focus.
    EXPECT_EQ(questions.size(), 3u);
    EXPECT_EQ(model.panes().session(pane), nullptr);
    EXPECT_EQ(window->tabs()[0].layout.panes(), std::vector<PaneID>{tabs[0].layout.panes()[1]});
    EXPECT_EQ(window->focusedPane(), tabs[0].layout.panes()[1]);
    // Signal 0 delivers nothing and merely tests whether the process exists. It ends some time
    // after the close, hence the wait.
    EXPECT_TRUE(waitUntil([&] { return ::kill(before->pid, 0) != 0; }));
}

TEST_F(WindowMoves, DetachingAndMergingFollowTheirCountsAndEndBroadcasting) {
    screens = {mainScreen, sideScreen};
    AppModel& model = makeModel();

    // A window's only tab stays where it is.
    WindowState* lone = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    const auto loneTabs = lone->tabs();
    // A tab already alone answers with its own window, while an unknown tab or pane answers with
    // null. Callers can thus tell "nothing to do" from "not found".
    EXPECT_EQ(model.windows().detachTab(loneTabs[0].id, *lone), lone);
    EXPECT_EQ(lone->tabs(), loneTabs);
    EXPECT_EQ(model.windows().detachTab(TabID::random(), *lone), nullptr);
    EXPECT_EQ(model.windows().detachPane(PaneID::random(), *lone), nullptr);

    // A pane of a two-pane tab leaves on a chosen display; an unknown display means the preferred one.
    WindowState* pair = model.windows().openWindow(std::vector<TabModel>{panesTab(2)});
    const auto panes = pair->tabs()[0].layout.panes();
    WindowState* onSide = model.windows().detachPane(panes[1], *pair, sideScreen.id);
    ASSERT_NE(onSide, nullptr);
    EXPECT_EQ(onSide->tabs()[0].layout.panes(), std::vector<PaneID>{panes[1]});
    EXPECT_EQ(onSide->selectedTabID(), onSide->tabs()[0].id);
    EXPECT_EQ(pair->tabs()[0].layout.panes(), std::vector<PaneID>{panes[0]});
    EXPECT_EQ(pair->focusedPane(), panes[0]);
    EXPECT_TRUE(sideScreen.visibleFrame.contains(onSide->controller()->frame()));
    WindowState* twoTabs = model.windows().openWindow(std::vector<TabModel>{shellTab(), shellTab()});
    const TabModel leaving = twoTabs->tabs()[1];
    // Read before the detach, because opening the new window may move the cascade on and the
    // expected frame must use the value it started from.
    const std::int64_t cascade = model.windows().cascade();
    // No screen has the identifier 99, so the window goes to the main screen at the default size.
    WindowState* unknown = model.windows().detachTab(leaving.id, *twoTabs, 99);
    ASSERT_NE(unknown, nullptr);
    EXPECT_EQ(unknown->tabs(), std::vector<TabModel>{leaving});
    EXPECT_EQ(twoTabs->tabs().size(), 1u);
    EXPECT_EQ(unknown->controller()->frame(),
              PlacementEngine::frameForNewWindow(mainScreen, PlacementEngine::defaultWindowSize, cascade));

    // Three tabs, one broadcasting, merged into two: five tabs, the last moved one selected.
    WindowState* target = model.windows().openWindow(std::vector<TabModel>{shellTab(), shellTab()});
    WindowState* source =
        model.windows().openWindow(std::vector<TabModel>{shellTab(), shellTab(), shellTab()});
    const auto targetTabs = tabIDs(*target);
    const auto sourceTabs = tabIDs(*source);
    target->setBroadcastTabs({targetTabs[0]});
    source->setBroadcastTabs({sourceTabs[1]});
    auto* sourceController = static_cast<RecordingController*>(source->controller());
    RecordingController* targetController = static_cast<RecordingController*>(target->controller());
    // Taken before both merges: the total rises by one, so merging a window into itself shows
    // nothing.
    const int shows = targetController->shows;
    model.windows().mergeWindow(*target, *target);
    EXPECT_EQ(target->tabs().size(), 2u);
    model.windows().mergeWindow(*source, *target);
    std::vector<TabID> expected = targetTabs;
    expected.insert(expected.end(), sourceTabs.begin(), sourceTabs.end());
    EXPECT_EQ(tabIDs(*target), expected);
    EXPECT_EQ(target->selectedTabID(), sourceTabs[2]);
    // The target keeps its own broadcasting tab, while the moved one stops broadcasting on
    // arrival. Otherwise typing could reach more tabs than the user chose there.
    EXPECT_EQ(target->broadcastTabs(), std::set<TabID>{targetTabs[0]});
    EXPECT_EQ(std::count(model.windows().list().begin(), model.windows().list().end(), source), 0);
    EXPECT_EQ(sourceController->closes, 1);
    EXPECT_EQ(targetController->shows, shows + 1);

    // Merging all the others leaves the target alone with every tab, windows in opening order.
    std::size_t expectedTabs = 0;
    // Counted before merging, while the windows still exist: one tab in each of the five windows
    // opened or detached earlier and five in the target, ten together.
    for (const WindowState* window : model.windows().list())
        expectedTabs += window->tabs().size();
    model.windows().mergeAllWindows(*target);
    ASSERT_EQ(model.windows().list().size(), 1u);
    EXPECT_EQ(model.windows().list().front(), target);
    EXPECT_EQ(target->tabs().size(), expectedTabs);
    EXPECT_EQ(target->tabs().front().id, targetTabs[0]);
    // The target's five tabs fill places 0 to 4, so place 5 holds the tab of the window opened
    // first.
    EXPECT_EQ(target->tabs()[5].id, loneTabs[0].id);
}

TEST_F(WindowMoves, TheQuickTerminalKeepsItsOnlyTabAndHandsOverOneOfTwo) {
    AppModel& model = makeModel();
    const TabModel first = shellTab();
    const TabModel second = shellTab();
    auto quick = std::make_unique<CountingQuickTerminal>(std::vector<TabModel>{first});
    // The model takes ownership below; this plain pointer stays usable while the model keeps the
    // terminal.
    CountingQuickTerminal* terminal = quick.get();
    model.setQuickTerminal(std::move(quick));
    // An ordinary window would return itself here; the quick terminal returns null and keeps its
    // tab.
    EXPECT_EQ(model.windows().detachTab(first.id, terminal->windowState), nullptr);
    EXPECT_EQ(terminal->windowState.tabs().size(), 1u);

    terminal->windowState.setTabs({first, second});
    WindowState* detached = model.windows().detachTab(second.id, terminal->windowState);
    ASSERT_NE(detached, nullptr);
    EXPECT_FALSE(detached->isQuickTerminal());
    EXPECT_EQ(detached->tabs(), std::vector<TabModel>{second});
    EXPECT_EQ(terminal->windowState.tabs(), std::vector<TabModel>{first});
    // The list holds the new ordinary window alone, because the quick terminal's window is not
    // part of it.
    EXPECT_EQ(model.windows().list(), std::vector<WindowState*>{detached});
    // One tab was left behind, so the terminal was not told that it had become empty.
    EXPECT_EQ(terminal->emptied, 0);
}

} // namespace
} // namespace ravlen::testing
