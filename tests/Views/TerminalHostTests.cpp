// Terminal hosts on a real model with real shells: when a pane's process starts, the terminal's frame
// and rounded corners, moving a pane to another window, when the keyboard focus is taken, that no
// container ever deletes the session's view, and pane drops on a terminal.

#include "PaneTestSupport.h"

#include "AppCore/PaneDrag.h"
#include "Views/Panes/RavTerminalView.h"
#include "common/CaseTable.h"
#include "common/DragAndDrop.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using test::runFor;
using testing::canvasOf;
using testing::occurrences;
using testing::settle;
using testing::split;
using testing::waitRunning;
using testing::WindowFixture;

// Gives null when the window's canvas has no view for the pane, as after the pane has moved to
// another window. Callers that use the result unchecked count on the pane being on show in that
// window.
TerminalContainerView* containerOf(WindowState& state, const PaneID& pane) {
    PaneView* view = canvasOf(state).paneView(pane);
    return view != nullptr ? view->terminalContainer() : nullptr;
}

// Compares the exact kind, since !isRunning() would also hold for a shell that had run and ended.
// The session is used unchecked, so the pane must still have one in the model.
bool notStarted(AppModel& model, const PaneID& pane) {
    return model.panes().session(pane)->status().kind == SessionStatus::Kind::notStarted;
}

TEST(TerminalHost, ABackgroundTabStartsNothingUntilItIsSelected) {
    WindowFixture fixture;
    WindowState& state = fixture.open(std::vector<TabModel>{testing::shellTab(), testing::shellTab()});
    AppModel& model = *fixture.model;
    settle(state);
    const PaneID shown = testing::firstPane(state, 0);
    const PaneID background = testing::firstPane(state, 1);
    // The shown tab's shell has to be up first: only then does a background pane that has not
    // started mean anything, rather than that nothing has had time to start.
    ASSERT_TRUE(waitRunning(model, shown));
    runFor(100ms);
    EXPECT_TRUE(notStarted(model, background));

    model.selectTab(state.tabs()[1].id, state);
    settle(state);
    EXPECT_TRUE(waitRunning(model, background));
}

// Builds containers by hand, outside the window's own canvas, so that their size is exactly the
// one in the table. Both limits are exclusive: 61 x 30 and 60 x 31 each pass one of them and still
// start nothing.
TEST(TerminalHost, AProcessStartsOnlyInAContainerStrictlyLargerThan60By30) {
    WindowFixture fixture;
    std::vector<TabModel> tabs(5, testing::shellTab());
    // The constructor above fills the vector with copies of one tab. Each slot gets a tab from a
    // call of its own, so that the five do not share one tab's identity and each has its own pane.
    for (TabModel& tab : tabs) {
        tab = testing::shellTab();
    }
    WindowState& state = fixture.open(tabs);
    AppModel& model = *fixture.model;
    settle(state);
    QWidget host;
    host.resize(300, 200);
    // A child counts as visible only while its parents are shown, so the host is on screen before
    // any container is put in it.
    host.show();

    struct Case {
        std::string name;
        QSize size;
        bool starts;
    };
    const std::vector<Case> cases = {
        {"60 x 30", {60, 30}, false},
        {"61 x 30", {61, 30}, false},
        {"60 x 31", {60, 31}, false},
        {"61 x 31", {61, 31}, true},
    };
    // Tab 0 is selected and its pane already has a container in the window. The four cases
    // therefore use the panes of tabs 1 to 4, whose processes nothing else starts.
    std::size_t tab = 1;
    test::forEachCase(cases, [&](const Case& c) {
        const PaneID pane = testing::firstPane(state, tab++);
        auto* container = new TerminalContainerView(pane, model);
        container->setParent(&host);
        container->resize(c.size);
        container->show();
        // Not in the turn that shows it, which also draws the window: on the next one.
        EXPECT_FALSE(model.panes().session(pane)->status().isRunning());
        QCoreApplication::processEvents();
        EXPECT_EQ(model.panes().session(pane)->status().isRunning(), c.starts);
        // Growing past both limits starts it on the turn after.
        container->resize(100, 50);
        QCoreApplication::processEvents();
        EXPECT_TRUE(model.panes().session(pane)->status().isRunning());
        RavTerminalView* view = container->hostedView();
        ASSERT_NE(view, nullptr);
        // A QWidget deletes its children along with itself, so the container has to give the view
        // up before that happens. The two checks below read through the same pointer and depend on
        // it.
        delete container;
        EXPECT_EQ(view->parentWidget(), nullptr) << "the view goes back to its session";
        // Once it has no parent, a visible widget would be a top-level window of its own, so the
        // view has to be hidden as well as released.
        EXPECT_TRUE(view->isHidden());
    });
}

TEST(TerminalHost, TheStartUpCommandRunsOnceAndOnlyInLocalShells) {
    WindowFixture fixture;
    AppModel& model = fixture.makeModel();
    AppSettings settings = model.state().settings();
    // The sum tells output from input: the terminal may echo the typed line, but that contains
    // $((6*7)), and only a shell that ran the command prints ready-42. Counting ready-42 thus
    // counts runs.
    settings.startupCommand = "echo ready-$((6*7))";
    // The settings are stored before a window is opened, so the command is already in place when
    // the first shell starts.
    model.state().setSettings(settings);
    WindowState& state =
        fixture.open(std::vector<TabModel>{testing::shellTab(), testing::tabOf(SessionKind::command("cat"))});
    settle(state);
    const PaneID shell = testing::firstPane(state, 0);
    const PaneID command = testing::firstPane(state, 1);
    ASSERT_TRUE(waitRunning(model, shell));
    ASSERT_TRUE(test::waitUntil(
        [&] { return testing::contains(model.panes().session(shell)->bufferText(), "ready-42"); }));

    // More layouts and fresh containers for the same pane send nothing more.
    for (int round = 0; round < 2; ++round) {
        // Selecting the other tab takes the shell's view out of its container, and coming back
        // hosts it again. That is the moment at which a command tied to hosting instead of to the
        // process would be sent twice.
        model.selectTab(state.tabs()[1].id, state);
        settle(state);
        model.selectTab(state.tabs()[0].id, state);
        settle(state);
    }
    ASSERT_TRUE(waitRunning(model, command));
    // A second run would arrive late and cannot be waited for, so it gets time to show up before
    // the count.
    runFor(300ms);
    EXPECT_EQ(occurrences(model.panes().session(shell)->bufferText(), "ready-42"), 1);
    // cat repeats whatever it is sent, so a command sent here by mistake would appear. The search
    // is for the bare word because cat would not work out the sum.
    EXPECT_FALSE(testing::contains(model.panes().session(command)->bufferText(), "ready"));
}

// The margins are 6 on the left and 2 on the other three sides: 200 x 100 leaves 200 - 6 - 2 = 192
// by 100 - 2 - 2 = 96. At 9 x 5 exactly 1 x 1 is left. At 5 x 3 the sums are -3 and -1, and both
// are raised to 1, so the terminal never gets an empty or negative size.
TEST(TerminalHost, TheTerminalKeepsItsMarginsAndAtLeastOnePoint) {
    struct Case {
        std::string name;
        QSize container;
        QRect frame;
    };
    const std::vector<Case> cases = {
        {"pane", {200, 100}, {6, 2, 192, 96}},
        {"nine wide", {9, 5}, {6, 2, 1, 1}},
        {"five wide", {5, 3}, {6, 2, 1, 1}},
        {"empty", {0, 0}, {6, 2, 1, 1}},
    };
    WindowFixture fixture;
    WindowState& state = fixture.open();
    settle(state);
    TerminalContainerView* container = containerOf(state, testing::firstPane(state));
    ASSERT_NE(container, nullptr);
    test::forEachCase(cases, [&](const Case& c) {
        EXPECT_EQ(TerminalContainerView::terminalFrame(c.container), c.frame);
        // Resizing a visible widget delivers its resize event at once, so the view's geometry can
        // be read without turning the event loop.
        container->resize(c.container);
        EXPECT_EQ(container->hostedView()->geometry(), c.frame);
    });
}

// The clip path is kept in the terminal's coordinates but follows the container's outline, which
// reaches beyond the terminal by the margins. Under a header the top corners stay square, as the
// card's rounding is further up, while the bottom ones are still rounded.
TEST(TerminalHost, TheTerminalIsClippedToTheCardsCorners) {
    struct Case {
        std::string name;
        double radius;
        bool roundsTop;
        bool clipped;
        bool topCornerShown;
        bool bottomCornerShown;
    };
    const std::vector<Case> cases = {
        {"no header", 10, true, true, false, false},
        {"under a header", 10, false, true, true, false},
        {"square corners", 0, true, false, true, true},
    };
    WindowFixture fixture;
    WindowState& state = fixture.open();
    settle(state);
    TerminalContainerView* container = containerOf(state, testing::firstPane(state));
    container->resize(300, 200);
    RavTerminalView* view = container->hostedView();
    test::forEachCase(cases, [&](const Case& c) {
        container->setCorners(c.radius, c.roundsTop);
        const QPainterPath& shape = view->clipShape();
        EXPECT_EQ(!shape.isEmpty(), c.clipped);
        // An empty path means no clipping, so there is nothing to probe; the two corner columns
        // count for clipped rows only.
        if (!c.clipped) {
            return;
        }
        // The container's corner points, in the terminal's coordinates (it sits at 6, 2).
        const QPointF topLeft(-6 + 0.5, -2 + 0.5);
        // Both points lie half a pixel inside the container's corners. With radius 10 the arc's
        // centre is 9.5 away in each direction, about 13.4 in a straight line, so a rounded corner
        // leaves the point out and a square one keeps it.
        const QPointF bottomRight(300 - 6 - 0.5, 200 - 2 - 0.5);
        EXPECT_EQ(shape.contains(topLeft), c.topCornerShown);
        EXPECT_EQ(shape.contains(bottomRight), c.bottomCornerShown);
        EXPECT_TRUE(shape.contains(QPointF(150, 100)));
    });
}

TEST(TerminalHost, APaneMovedToAnotherWindowKeepsItsViewAndTextAndSeesItsNewSize) {
    WindowFixture fixture;
    WindowState& first = fixture.open();
    AppModel& model = *fixture.model;
    const PaneID moved = testing::firstPane(first);
    // Two splits leave three panes in the first window, while the second will hold two after the
    // move. The wait for a new column count further down depends on the pane's width differing
    // between the two.
    const PaneID middle = split(model, first, moved, SplitAxis::horizontal);
    split(model, first, middle, SplitAxis::horizontal);
    WindowState& second = *model.windows().openWindow();
    const PaneID target = testing::firstPane(second);
    settle(first);
    settle(second);
    ASSERT_TRUE(waitRunning(model, moved));
    TerminalSession& session = *model.panes().session(moved);
    // The shell counts the size changes it is told of from here on.
    session.send("trap 'echo resized-$((2+3))' WINCH; echo marker-$((1+1))\r");
    // The marker comes after the trap on the same line, so seeing it proves that the trap is set
    // before the pane moves. Both texts contain sums, so the echoed command line matches neither
    // marker-2 nor resized-5.
    ASSERT_TRUE(test::waitUntil([&] { return testing::contains(session.bufferText(), "marker-2"); }));
    // Kept to compare addresses after the move: the new window must host this very widget, not a
    // fresh one filled with the same text.
    RavTerminalView* view = &RavTerminalView::of(session);
    const int columnsBefore = session.columns();

    model.movePane(moved, DropEdge::right, target);
    settle(first);
    settle(second);
    EXPECT_EQ(canvasOf(first).paneView(moved), nullptr);
    ASSERT_NE(containerOf(second, moved), nullptr);
    EXPECT_EQ(containerOf(second, moved)->hostedView(), view);
    EXPECT_EQ(&RavTerminalView::of(session), view);
    EXPECT_TRUE(testing::contains(session.bufferText(), "marker-2"));

    // The new size may reach the session after the layout has settled, so the test waits for it
    // before asking the shell.
    ASSERT_TRUE(test::waitUntil([&] { return session.columns() != columnsBefore; }));
    // stty prints rows and then columns as the pseudo-terminal knows them. This shows that the
    // size was passed on to the process and not just stored in the session.
    session.send("stty size\r");
    const std::string expected = std::to_string(session.rows()) + " " + std::to_string(session.columns());
    EXPECT_TRUE(test::waitUntil([&] { return testing::contains(session.bufferText(), expected); }))
        << "expected " << expected << " in:\n"
        << session.bufferText();
    // Counted after stty has answered, because a shell may hold a trap back until it runs its next
    // command. A count of 2 would mean that the shell was also told of a passing size during the
    // move.
    EXPECT_EQ(occurrences(session.bufferText(), "resized-5"), 1) << "one size report for the move";
}

// Each case opens a window of its own, because a palette, a sheet or a moved focus would otherwise
// carry over into the next one.
TEST(TerminalHost, AdoptingTakesNoFocusFromThePaletteASheetOrATextField) {
    enum class Blocker { none, palette, sheet, textField };
    struct Case {
        std::string name;
        Blocker blocker;
        bool takesFocus;
    };
    const std::vector<Case> cases = {
        {"nothing in the way", Blocker::none, true},
        {"palette", Blocker::palette, false},
        {"sheet", Blocker::sheet, false},
        {"text field", Blocker::textField, false},
    };
    test::forEachCase(cases, [](const Case& c) {
        WindowFixture fixture;
        WindowState& state = fixture.open();
        AppModel& model = *fixture.model;
        settle(state);
        WindowRootView& root = WindowFixture::rootOf(state);
        auto* other = new QWidget(&root);
        other->setFocusPolicy(Qt::StrongFocus);
        auto* field = new QLineEdit(&root);
        other->show();
        field->show();
        (c.blocker == Blocker::textField ? static_cast<QWidget*>(field) : other)->setFocus();
        if (c.blocker == Blocker::palette) {
            state.setPaletteVisible(true);
        } else if (c.blocker == Blocker::sheet) {
            state.setSheet(SheetKind{SheetKind::SaveWorkspace{}});
        }
        // Read after the blocker is in place, since a palette or sheet may move the focus itself.
        // What counts is that adopting the view leaves the focus wherever it was at this point.
        QWidget* before = WindowFixture::windowOf(state).focusWidget();
        ASSERT_NE(before, nullptr);

        const PaneID pane = testing::firstPane(state);
        // The window already hosts this pane, so the new container has to take the session's one
        // view over from the container there. The root view is its parent and deletes it.
        auto* container = new TerminalContainerView(pane, model, &root);
        container->resize(200, 100);
        container->show();
        QWidget* expected = c.takesFocus ? &RavTerminalView::of(*model.panes().session(pane)) : before;
        // Asks the window for its focus widget, not the application, so the result does not depend
        // on the window being the active one.
        EXPECT_EQ(WindowFixture::windowOf(state).focusWidget(), expected);
        // A resize is a layout, never a reason to take the keyboard.
        other->setFocus();
        container->resize(220, 120);
        EXPECT_EQ(WindowFixture::windowOf(state).focusWidget(), other);
    });
}

TEST(TerminalHost, ARightClickInAPaneFocusesItAndOpensThePaneMenu) {
    testing::PaneWindowFixture fixture;
    const PaneID second = fixture.split(fixture.first, SplitAxis::horizontal);
    settle(fixture.state);
    // The split leaves the focus on the new pane. Without that, the check below that the first
    // pane has the focus would prove nothing.
    ASSERT_EQ(fixture.state.focusedPane(), second);
    RavTerminalView* view = &RavTerminalView::of(*fixture.app.panes().session(fixture.first));
    ASSERT_EQ(view->parentWidget(), containerOf(fixture.state, fixture.first));

    // The event goes straight to the view with no mouse press before it, so the change of focus
    // has to come from handling the menu request itself.
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10), view->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view, &event);

    EXPECT_EQ(fixture.state.focusedPane(), fixture.first);
    // sendEvent() has to return while the menu is still open, so the menu must be shown without
    // blocking. The guarded pointer turns null when the menu is deleted, which the last line waits
    // for.
    QPointer<QMenu> menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList titles;
    for (const QAction* action : menu->actions()) {
        titles << action->text();
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("Split Right"))) << titles.join(", ").toStdString();
    EXPECT_TRUE(titles.contains(QStringLiteral("Close Pane"))) << titles.join(", ").toStdString();
    menu->close();
    EXPECT_TRUE(test::waitUntil([&] { return menu.isNull(); })); // deleted once closed
}

// Follows two views through each way of losing a container. A view belongs to its session: without
// a container it has no parent, and it is destroyed when the session ends and not before.
TEST(TerminalHost, ZoomTabSwitchesAndClosingTheWindowAPaneLeftNeverDeleteALiveView) {
    WindowFixture fixture;
    WindowState& first = fixture.open(std::vector<TabModel>{testing::shellTab(), testing::shellTab()});
    AppModel& model = *fixture.model;
    const PaneID kept = testing::firstPane(first, 0);
    const PaneID other = split(model, first, kept, SplitAxis::horizontal);
    settle(first);
    // A QPointer turns null when its widget is destroyed, so a wrongly deleted view fails a check
    // instead of being read after it is gone.
    QPointer<RavTerminalView> keptView = &RavTerminalView::of(*model.panes().session(kept));
    QPointer<RavTerminalView> otherView = &RavTerminalView::of(*model.panes().session(other));

    model.perform(AppAction::zoomPane, &first); // zooms `other`, the focused pane
    settle(first);
    ASSERT_TRUE(keptView);
    // While the other pane is zoomed this one has no place in the canvas, so its view has to wait
    // without a parent.
    EXPECT_EQ(keptView->parentWidget(), nullptr);
    // The same action again ends the zoom, and the pane must get its old view back.
    model.perform(AppAction::zoomPane, &first);
    settle(first);
    EXPECT_EQ(containerOf(first, kept)->hostedView(), keptView.data());

    model.selectTab(first.tabs()[1].id, first);
    settle(first);
    ASSERT_TRUE(keptView && otherView);
    EXPECT_EQ(keptView->parentWidget(), nullptr);
    EXPECT_EQ(otherView->parentWidget(), nullptr);
    model.selectTab(first.tabs()[0].id, first);
    settle(first);
    EXPECT_EQ(containerOf(first, other)->hostedView(), otherView.data());

    // The pane leaves for a second window, whose own pane ends while its view is adopted.
    WindowState& second = *model.windows().openWindow();
    const PaneID target = testing::firstPane(second);
    settle(second);
    QPointer<RavTerminalView> targetView = &RavTerminalView::of(*model.panes().session(target));
    model.movePane(kept, DropEdge::left, target);
    settle(first);
    settle(second);
    model.windows().closeWindow(first, true);
    QCoreApplication::processEvents();
    // processEvents() called from outside a running event loop leaves deleteLater() requests
    // pending. They are forced through here so that a view wrongly deleted along with the first
    // window is gone before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(keptView);
    EXPECT_EQ(containerOf(second, kept)->hostedView(), keptView.data());
    EXPECT_TRUE(model.panes().session(kept)->status().isRunning());

    // Ends the session while a container still holds its view. The pane stays in the layout, so
    // its container lives on and has to report null instead of keeping a pointer to the deleted
    // view.
    model.panes().discardSession(target);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(targetView.isNull());
    EXPECT_EQ(containerOf(second, target)->hostedView(), nullptr);
    model.windows().closeWindow(second, true);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(keptView.isNull()) << "its session ended with the window";
}

// Starts from two panes side by side, so a vertical axis at the end can only come from the drop.
TEST(TerminalHost, APaneDroppedNearATerminalsTopEdgeStacksAboveIt) {
    testing::PaneWindowFixture fixture;
    WindowState& state = fixture.state;
    const PaneID dragged = fixture.first;
    const PaneID target = fixture.split(dragged, SplitAxis::horizontal);
    settle(state);
    RavTerminalView* view = containerOf(state, target)->hostedView();
    ASSERT_NE(view, nullptr);

    QMimeData payload;
    // A dragged pane travels as plain text, the prefix followed by its id; the drop side has to
    // find the pane from that alone.
    payload.setText(QString::fromStdString(PaneDrag::payloadPrefix + dragged.raw().text()));
    // Two pixels from the top and halfway across, so the top is by far the nearest edge.
    const QPointF nearTheTop(view->width() / 2.0, 2);
    const test::DropOutcome outcome = test::deliverDrop(*view, payload, nearTheTop, Qt::CopyAction);
    ASSERT_TRUE(outcome.entered);
    ASSERT_TRUE(outcome.dropped);
    settle(state);

    const LayoutNode& layout = state.selectedTab()->layout;
    EXPECT_EQ(layout.axis(), SplitAxis::vertical);
    // On a vertical axis the first pane is the upper one, which the geometry below confirms.
    EXPECT_EQ(layout.panes(), (std::vector<PaneID>{dragged, target}));
    const QRect above = canvasOf(state).paneView(dragged)->geometry();
    const QRect below = canvasOf(state).paneView(target)->geometry();
    // QRect::bottom() is top + height - 1, so panes that touch without a gap still pass.
    EXPECT_LT(above.bottom(), below.top());
    EXPECT_EQ(above.left(), below.left());
}

} // namespace
} // namespace ravlen
