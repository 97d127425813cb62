// The sidebar in real windows of real shells on the offscreen platform.

#include "KitTestSupport.h"
#include "WindowTestSupport.h"
#include "common/PaneModelSupport.h"

#include "AppCore/AppModel.h"
#include "TerminalCore/TerminalSession.h"
#include "Views/Kit/EmptyStateView.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/StatusDot.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Sidebar/SidebarRows.h"
#include "Views/Sidebar/SidebarView.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::WindowFixture;

// Drives the sidebars of live windows with clicks, scrolling and model changes, then checks the
// rows, the window model and the counters of updates and pulses. Most tests open two windows, take
// the sidebar of one through sidebarOf, and act on the other window to see how the rows follow.
// Changes reach the rows through syncNow or the event loop, so one of these runs between a change
// and the checks on its rows. Rows are widgets handed from pane to pane while scrolling, so tests
// look them up by pane id and hold a row pointer only where keeping the widget is the point.
class Sidebar : public ::testing::Test, public WindowFixture {
protected:
    // Opening order decides the numbers: first becomes Window 1 and second Window 2 in every
    // sidebar.
    void openTwoWindows() {
        first = &open();
        second = &open();
        first->setSidebarVisible(true);
        second->setSidebarVisible(true);
        QCoreApplication::processEvents();
    }

    // The sidebar once laid out: it makes rows only for what it has room to show.
    static SidebarView& sidebarOf(WindowState& window) {
        QCoreApplication::processEvents();
        auto* sidebar = rootOf(window).findChild<SidebarView*>();
        EXPECT_NE(sidebar, nullptr);
        // Brings the rows up to date with the model now, so a caller can read them without waiting
        // for a scheduled update.
        sidebar->syncNow();
        return *sidebar;
    }

    // Adds all the tabs in one appendTabs call, so the sidebar sees one change and not one per
    // tab. Each tab holds a single pane: 40 tabs added to a fresh window make 41 panes.
    static void appendShellTabs(WindowState& window, int count) {
        std::vector<TabModel> tabs;
        for (int tab = 0; tab < count; ++tab)
            tabs.push_back(testing::shellTab());
        window.appendTabs(std::move(tabs));
    }

    // Sends the press and release straight to the widget at its own centre, so the real pointer
    // plays no part.
    static void click(QWidget& widget) {
        QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center());
    }

    // The search goes through all descendants, horizontal bars included, so the orientation picks
    // the right one.
    static QScrollBar& scrollBar(const SidebarView& sidebar) {
        QScrollBar* vertical = nullptr;
        for (QScrollBar* bar : sidebar.findChildren<QScrollBar*>())
            if (bar->orientation() == Qt::Vertical)
                vertical = bar;
        EXPECT_NE(vertical, nullptr);
        return *vertical;
    }

    // Drags the sidebar's scroll bar to its end or its top.
    static void scrollToTheEnd(SidebarView& sidebar, bool end = true) {
        QScrollBar& bar = scrollBar(sidebar);
        // The maximum is read at this moment. Rows added later move the end further down, so a
        // test that needs the new end must scroll again.
        bar.setValue(end ? bar.maximum() : 0);
        QCoreApplication::processEvents();
    }

    // Rows kept hidden for later use are left out. The check looks at hidden flags up to the
    // sidebar, not at clipping by the scroll area, so a row partly cut off at an edge still
    // counts.
    static std::vector<SessionRow*> sessionRowsShown(const SidebarView& sidebar) {
        std::vector<SessionRow*> shown;
        for (SessionRow* row : sidebar.findChildren<SessionRow*>())
            if (row->isVisibleTo(&sidebar))
                shown.push_back(row);
        return shown;
    }

    // Not owned, and null until openTwoWindows runs. A merge closes the second window, so its
    // pointer must not be used after that.
    WindowState* first = nullptr;
    WindowState* second = nullptr;
};

TEST_F(Sidebar, NumbersTheWindowsAndMarksItsOwn) {
    openTwoWindows();
    SidebarView& own = sidebarOf(*first);
    EXPECT_EQ(own.sectionTitles(), (QStringList{"SESSIONS", "PRESETS", "SAVED WORKSPACES", "DISPLAYS"}));
    EXPECT_EQ(own.windowHeaders(), (QStringList{"Window 1 \u00B7 this window", "Window 2"}));
    // A window cannot be merged into itself, so its own header has no button.
    EXPECT_EQ(own.mergeButton(first->id()), nullptr);
    ASSERT_NE(own.mergeButton(second->id()), nullptr);
    EXPECT_EQ(own.mergeButton(second->id())->help(), "Merge into this window");
    // The numbers are the same in both sidebars; only the mark moves to the other header.
    EXPECT_EQ(sidebarOf(*second).windowHeaders(), (QStringList{"Window 1", "Window 2 \u00B7 this window"}));

    // Only this window's focused pane of its selected tab is selected.
    EXPECT_TRUE(own.sessionRow(testing::firstPane(*first))->isSelected());
    EXPECT_FALSE(own.sessionRow(testing::firstPane(*second))->isSelected());
    EXPECT_EQ(own.presetRows().size(), 9u);
    EXPECT_EQ(own.presetRows().front()->title(), "Code + Tests + Logs");
    ASSERT_NE(own.displayRow(1), nullptr);
    EXPECT_EQ(own.displayRow(1)->title(), "offscreen (main)");
    EXPECT_EQ(own.displayRow(1)->accessibleDescription(),
              "1600\u00D71000 \u2014 click to open a window on this display");
}

TEST_F(Sidebar, MergeMovesThePanesAndClosesTheOtherWindow) {
    openTwoWindows();
    // Taken before the merge, because the second window is gone afterwards while the pane lives on
    // under the same id.
    const PaneID moved = testing::firstPane(*second);
    SidebarView& own = sidebarOf(*first);
    click(*own.mergeButton(second->id()));
    ASSERT_EQ(model->windows().list().size(), 1u);
    // One pane from each window.
    EXPECT_EQ(first->allPanes().size(), 2u);
    own.syncNow();
    EXPECT_EQ(own.windowHeaders(), (QStringList{"Window 1 \u00B7 this window"}));
    EXPECT_NE(own.sessionRow(moved), nullptr);
}

TEST_F(Sidebar, AnotherWindowsRowActivatesThatWindowWithThePaneFocused) {
    openTwoWindows();
    WindowState& target = *second;
    // The split leaves the focus on another pane than the first, which the assertion below
    // confirms. Without it the click would have no focus to move.
    model->splitPane(testing::firstPane(target), SplitAxis::horizontal, SessionKind::localShell(), target);
    const PaneID pane = testing::firstPane(target);
    ASSERT_NE(target.focusedPane(), pane);
    // Puts the first window in front, so that the target becoming active later can only come from
    // the click.
    windowOf(*first).activateWindow();
    SidebarView& own = sidebarOf(*first);
    click(*own.sessionRow(pane));
    EXPECT_EQ(target.focusedPane(), pane);
    EXPECT_TRUE(testing::waitUntil([&] { return windowOf(target).isActiveWindow(); }));
    // The model's focused pane is not enough: keyboard focus must also land in that pane's
    // terminal view, which may take a few turns of the event loop.
    EXPECT_TRUE(testing::waitUntil([&] {
        return windowOf(target).focusWidget() == &RavTerminalView::of(*model->panes().session(pane));
    }));
}

TEST_F(Sidebar, AHoveredRowStaysTheSameWidgetAcrossTicks) {
    openTwoWindows();
    SidebarView& own = sidebarOf(*first);
    const PaneID pane = testing::firstPane(*second);
    // Held across the updates on purpose. A row that was replaced would lose its hover state and
    // flicker under the pointer.
    SessionRow* row = own.sessionRow(pane);
    testing::pointerEnters(*row);
    ASSERT_TRUE(row->isHovering());
    // Each round changes the title as well, so the row has a reason to be refilled; after rounds
    // 0, 1 and 2 it must read "renamed 2".
    for (int tick = 0; tick < 3; ++tick) {
        model->panes().bumpTick();
        model->renamePane(pane, "renamed " + std::to_string(tick));
        own.syncNow();
    }
    EXPECT_EQ(own.sessionRow(pane), row);
    EXPECT_TRUE(row->isHovering());
    EXPECT_EQ(row->content().title, "renamed 2");
}

TEST_F(Sidebar, ALongJobShowsItsProgramThenPulsesOnceUnlessMotionIsReduced) {
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        // A fresh fixture for each round, so no session, completion or pulse count carries over
        // from the round before.
        WindowFixture fixture;
        AppModel& app = fixture.makeModel();
        AppSettings settings = app.state().settings();
        settings.motion = reduced ? MotionPreference::reduced : MotionPreference::system;
        // Set before the window opens, so the motion preference is in force from its first row.
        app.state().setSettings(settings);
        WindowState& window = fixture.open();
        window.setSidebarVisible(true);
        const PaneID pane = testing::firstPane(window);
        SidebarView& sidebar = sidebarOf(window);
        TerminalSession* session = app.panes().session(pane);
        // Input is sent only once the shell has a process.
        ASSERT_TRUE(testing::waitUntil([&] { return session->pid().has_value(); }));
        session->send("sleep 3\r");
        SessionRow* row = sidebar.sessionRow(pane);
        // Sampling finds the foreground job and the sync carries it to the row, so both are
        // repeated until the job shows up.
        ASSERT_TRUE(testing::waitUntil([&] {
            app.panes().sampleSessions();
            sidebar.syncNow();
            return row->content().activity == SessionActivity::busy && row->programText() == "sleep";
        }));
        EXPECT_EQ(row->dot()->activity(), SessionActivity::busy);
        // The fixture's clock moves only when told to, while sleep runs in real time. The advance
        // gives the job its three seconds on that clock, and the long limit below leaves time for
        // the real process to end.
        fixture.scheduler.advance(3s);
        ASSERT_TRUE(testing::waitUntil(
            [&] {
                app.panes().sampleSessions();
                sidebar.syncNow();
                return row->content().activity == SessionActivity::idle && row->content().pulse.has_value();
            },
            10s));
        EXPECT_EQ(row->programText(), "");
        // The row's content carries the pulse in both rounds; reduced motion only stops the dot
        // from playing it.
        EXPECT_EQ(row->dot()->pulsesPlayed(), reduced ? 0 : 1);
        // The completion is still in the content on later ticks and must not be played again.
        for (int tick = 0; tick < 3; ++tick) {
            app.panes().bumpTick();
            sidebar.syncNow();
        }
        EXPECT_EQ(row->dot()->pulsesPlayed(), reduced ? 0 : 1);
    }
}

TEST_F(Sidebar, DeletingTheLastWorkspaceShowsThePlaceholderWithTheChordInForce) {
    openTwoWindows();
    model->windows().saveCurrentWorkspace("Desk");
    ASSERT_EQ(model->state().savedWorkspaces().size(), 1u);
    // A copy, since the delete below removes the entry it comes from.
    const Uuid saved = model->state().savedWorkspaces().front().id;
    SidebarView& own = sidebarOf(*first);
    ASSERT_NE(own.workspaceRow(saved), nullptr);
    EXPECT_EQ(own.workspaceRow(saved)->title(), "Desk");
    // Both windows are saved, with one session each.
    EXPECT_EQ(own.workspaceRow(saved)->accessibleDescription(),
              "2 window(s), 2 session(s). Opens new processes in the saved layout.");
    EXPECT_EQ(own.noWorkspaces(), nullptr);
    click(*own.deleteButton(saved));
    EXPECT_TRUE(model->state().savedWorkspaces().empty());
    own.syncNow();
    EXPECT_EQ(own.workspaceRow(saved), nullptr);
    ASSERT_NE(own.noWorkspaces(), nullptr);
    EXPECT_FALSE(own.noWorkspaces()->isHidden());
    EXPECT_EQ(own.noWorkspaces()->title(), "No saved workspace");
    EXPECT_EQ(own.noWorkspaces()->message(),
              "Arrange windows and panes, then press Ctrl+Shift+S to keep the layout.");
}

TEST_F(Sidebar, TheFleetPresetAsksForHostsAndOthersOpenWindows) {
    openTwoWindows();
    SidebarView& own = sidebarOf(*first);
    click(*own.presetRows()[1]); // SSH Fleet
    ASSERT_TRUE(first->sheet());
    EXPECT_EQ(first->sheet()->id(), "fleet");
    // The fleet preset only opens a sheet in the clicked sidebar's window; the window count has
    // not moved yet.
    EXPECT_EQ(model->windows().list().size(), 2u);
    model->dismissSheet(*first);
    click(*own.presetRows()[5]); // 2 Panes
    EXPECT_EQ(model->windows().list().size(), 3u);
}

TEST_F(Sidebar, TabsAddedToAWindowGiveContentToTheirOwnRowsAlone) {
    openTwoWindows();
    appendShellTabs(*second, 40);
    SidebarView& own = sidebarOf(*first);
    ASSERT_EQ(second->allPanes().size(), 41u);
    // The last rows in view, with room below them for the rows to come.
    scrollToTheEnd(own);
    ASSERT_NE(own.sessionRow(second->tabs().back().panes.front().id), nullptr);

    // A step of a fleet opening: two more tabs. Only their rows are filled, in both windows' sidebars.
    const std::size_t before = own.sessionRowUpdates();
    std::vector<TabModel> step{testing::shellTab(), testing::shellTab()};
    // Read before the move below empties the vector.
    const PaneID added = step.back().panes.front().id;
    second->appendTabs(std::move(step));
    QCoreApplication::processEvents();
    // Filling all the rows in view again would give a larger difference than the two new rows.
    EXPECT_EQ(own.sessionRowUpdates() - before, 2u);
    ASSERT_NE(own.sessionRow(added), nullptr);
    EXPECT_EQ(own.sessionRow(added)->content().title, QString::fromStdString(model->paneTitle(added)));

    // A pane renamed in a kept tab shows its new name; a change of the settings fills every row in view.
    const PaneID renamed = second->tabs()[second->tabs().size() - 4].panes.front().id;
    model->renamePane(renamed, "db primary");
    QCoreApplication::processEvents();
    EXPECT_EQ(own.sessionRow(renamed)->content().title, "db primary");
    const std::size_t beforeSettings = own.sessionRowUpdates();
    AppSettings settings = model->state().settings();
    // Flipped rather than set, so the settings differ whatever the default is.
    settings.dynamicAccent = !settings.dynamicAccent;
    model->state().setSettings(settings);
    QCoreApplication::processEvents();
    const std::size_t shown = sessionRowsShown(own).size();
    // More than two rows in view, so that the check below cannot be met by an update of just two
    // rows.
    EXPECT_GT(shown, 2u);
    EXPECT_EQ(own.sessionRowUpdates() - beforeSettings, shown);
}

TEST_F(Sidebar, AWindowOfThousandsOfPanesMakesRowsForWhatIsInViewAndScrollsToTheLast) {
    openTwoWindows();
    std::vector<TabModel> many;
    for (int tab = 0; tab < 400; ++tab)
        many.push_back(testing::panesTab(5));
    second->appendTabs(std::move(many));
    // 400 tabs of 5 panes and the one the window opened with.
    ASSERT_EQ(second->allPanes().size(), 2001u);
    SidebarView& own = sidebarOf(*first);

    // Rows for about what fits in the sidebar's height, not one per pane.
    SessionRow* top = own.sessionRow(testing::firstPane(*first));
    ASSERT_NE(top, nullptr);
    // Whole rows that fit, plus two for rows cut off at the top and bottom edges. A height of 610
    // with rows of 30 would give 20 + 2 = 22.
    const std::size_t fit = static_cast<std::size_t>(own.height() / top->height()) + 2;
    EXPECT_GT(sessionRowsShown(own).size(), 5u);
    // Counts hidden rows too, so it limits the widgets made and not just those shown.
    EXPECT_LE(own.findChildren<SessionRow*>().size(), fit);

    scrollToTheEnd(own);
    // Kept now, because the tab appended further down becomes the new last one.
    const TabID lastTab = second->tabs().back().id;
    const PaneID last = second->tabs().back().layout.panes().back();
    SessionRow* row = own.sessionRow(last);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->content().title, QString::fromStdString(model->paneTitle(last)));
    EXPECT_EQ(row->accessibleName(), "Session " + row->content().title + ", ended");
    EXPECT_LE(own.findChildren<SessionRow*>().size(), fit);

    // An update keeps the place scrolled to, and the row under the pointer.
    const int scrolled = scrollBar(own).value();
    testing::pointerEnters(*row);
    model->panes().bumpTick();
    // The new tab goes below the rows in view: the bar's range may grow, but its value must stay.
    second->appendTabs({testing::shellTab()});
    own.syncNow();
    EXPECT_EQ(scrollBar(own).value(), scrolled);
    EXPECT_EQ(own.sessionRow(last), row);
    EXPECT_TRUE(row->isHovering());
    click(*row);
    EXPECT_EQ(second->selectedTabID(), lastTab);
    EXPECT_EQ(second->focusedPane(), last);
}

TEST_F(Sidebar, ACompletionPulsesOnceThoughRowsAreHandedOnAsTheSidebarScrolls) {
    openTwoWindows();
    // Enough rows to push the second window's section out of view.
    appendShellTabs(*first, 60);
    SidebarView& own = sidebarOf(*first);
    // Summed over all the dots, because a row may serve another pane after a scroll and a single
    // dot's count would not tell whether a completion played twice.
    const auto pulsesPlayed = [&] {
        int played = 0;
        for (const StatusDot* dot : own.findChildren<StatusDot*>())
            played += dot->pulsesPlayed();
        return played;
    };
    // Syncs at both ends with a tick in between, so rows change panes and are refilled as well. It
    // leaves the sidebar at its end.
    const auto scrollBackAndForth = [&] {
        for (int pass = 0; pass < 2; ++pass) {
            scrollToTheEnd(own, false);
            own.syncNow();
            scrollToTheEnd(own);
            model->panes().bumpTick();
            own.syncNow();
        }
    };

    // One in view pulses at once; one out of view pulses when it first comes into view.
    const PaneID top = testing::firstPane(*first);
    const PaneID last = testing::firstPane(*second); // below the first window's many rows
    ASSERT_EQ(own.sessionRow(last), nullptr);
    model->panes().noteCompletion(top, "make", 30);
    model->panes().noteCompletion(last, "make", 30);
    own.syncNow();
    // Only the top pane has a row; the other completion waits without being lost.
    EXPECT_EQ(pulsesPlayed(), 1);
    scrollToTheEnd(own);
    ASSERT_NE(own.sessionRow(last), nullptr);
    EXPECT_TRUE(own.sessionRow(last)->content().pulse.has_value());
    EXPECT_EQ(pulsesPlayed(), 2);

    // Rows handed on to other panes and back show each completion without playing it again.
    scrollBackAndForth();
    EXPECT_EQ(pulsesPlayed(), 2);
    scrollToTheEnd(own, false);
    ASSERT_NE(own.sessionRow(top), nullptr);
    EXPECT_TRUE(own.sessionRow(top)->content().pulse.has_value());
    EXPECT_EQ(pulsesPlayed(), 2);

    // A new completion of the same pane pulses again.
    model->panes().noteCompletion(top, "make", 30);
    own.syncNow();
    EXPECT_EQ(pulsesPlayed(), 3);
}

} // namespace
} // namespace ravlen
