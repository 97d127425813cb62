// The pane canvas on a real model with real shells: its spacing, the pane views at the layout's
// rectangles and kept across layout changes, zoom, the dividers' drags, double clicks and cursor, and
// the bounds it reports to the window's controller.

#include "KitTestSupport.h"
#include "PaneTestSupport.h"

#include "Views/Panes/CanvasMetrics.h"
#include "Views/Panes/RavTerminalView.h"
#include "common/CaseTable.h"

#include <QCursor>
#include <QGuiApplication>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::canvasOf;
using testing::sendMouse;
using testing::settle;
using testing::split;
using testing::WindowFixture;

// Drives the canvas through model actions and synthetic mouse events, then reads back widget
// geometry, layout fractions and sessions. The first two cases check plain rectangle arithmetic;
// the others open a window with panes. Changes to the model reach the views when settle runs, so a
// view is looked up after it, while the layout itself can be read at once. Handles may go when the
// layout changes, so this helper fetches the current one: it reports any count other than one and
// gives null when there is none.
DividerHandleView* onlyDivider(WindowState& state) {
    const std::vector<DividerHandleView*> dividers = canvasOf(state).dividerViews();
    EXPECT_EQ(dividers.size(), 1u);
    return dividers.empty() ? nullptr : dividers.front();
}

// Share of the root split's first child. It needs a selected tab, and at(0) throws if the root has
// no fractions.
double firstFraction(const WindowState& state) {
    return state.selectedTab()->layout.fractions().at(0);
}

TEST(PaneCanvas, MetricsAndContentRectangle) {
    struct Case {
        std::string name;
        bool focusMode;
        bool quickTerminal;
        bool bottomInset;
        double width;
        double height;
        CanvasMetrics metrics;
        Rect content;
    };
    // The side inset comes off twice, 800 - 2 * 6 = 788, and the bottom inset only when asked for,
    // 600 - 6 = 594. Either mode flag brings the inset down to 0, so the bottom flag then changes
    // nothing. In a 10 by 4 canvas the subtraction would give -2 both ways, so width and height
    // are held at 1.
    const std::vector<Case> cases = {
        {"window", false, false, false, 800, 600, {6, 6, 10}, {6, 0, 788, 600}},
        {"window without bars below", false, false, true, 800, 600, {6, 6, 10}, {6, 0, 788, 594}},
        {"focus mode", true, false, true, 800, 600, {0, 1, 0}, {0, 0, 800, 600}},
        {"quick terminal", false, true, false, 800, 600, {0, 1, 0}, {0, 0, 800, 600}},
        {"too small for the inset", false, false, true, 10, 4, {6, 6, 10}, {6, 0, 1, 1}},
        {"empty", true, true, false, 0, 0, {0, 1, 0}, {0, 0, 1, 1}},
    };
    test::forEachCase(cases, [](const Case& c) {
        const CanvasMetrics metrics = CanvasMetrics::forWindow(c.focusMode, c.quickTerminal);
        EXPECT_EQ(metrics, c.metrics);
        EXPECT_EQ(metrics.contentRect(c.width, c.height, c.bottomInset), c.content);
    });
}

TEST(PaneCanvas, LayoutRectanglesBecomeWholePixelsOfAtLeastOne) {
    struct Case {
        std::string name;
        Rect rect;
        QRect pixels;
    };
    // A half pixel in the position rounds up, 397.5 to 398, while the width of 7 stays 7. Sizes
    // have a floor of 1, so 0.2 by 0 becomes 1 by 1.
    const std::vector<Case> cases = {
        {"whole", {6, 0, 788, 600}, {6, 0, 788, 600}},
        {"a divider centred in a gap", {397.5, 0, 7, 600}, {398, 0, 7, 600}},
        {"too small", {10, 10, 0.2, 0}, {10, 10, 1, 1}},
    };
    test::forEachCase(cases, [](const Case& c) { EXPECT_EQ(CanvasMetrics::pixelRect(c.rect), c.pixels); });
}

// Splitting the right pane changes the layout tree around the left one. The left pane's view,
// container and hosted terminal must still be the same objects, which is why they are compared by
// pointer.
TEST(PaneCanvas, PaneViewsSitAtTheLayoutFramesAndSurviveASplitElsewhere) {
    testing::PaneWindowFixture fixture;
    WindowState& state = fixture.state;
    AppModel& model = fixture.app;
    const PaneID left = fixture.first;
    const PaneID right = fixture.split(left, SplitAxis::horizontal);
    settle(state);

    PaneCanvasView& canvas = canvasOf(state);
    // Works out the expected frames from the canvas's own content rectangle and gap, so the check
    // holds at any window size. The assertion on the count leaves this lambda only, not the test,
    // and frames.at throws for a view whose pane is no longer in the layout.
    const auto checkFrames = [&] {
        const Rect content = canvas.contentRect();
        const auto frames = state.selectedTab()->layout.frames(content, canvas.metrics().gap);
        ASSERT_EQ(canvas.paneViews().size(), frames.size());
        for (PaneView* view : canvas.paneViews()) {
            SCOPED_TRACE(view->pane().description());
            EXPECT_EQ(view->geometry(), CanvasMetrics::pixelRect(frames.at(view->pane())));
        }
    };
    checkFrames();

    PaneView* leftView = canvas.paneView(left);
    TerminalContainerView* leftContainer = leftView->terminalContainer();
    fixture.split(right, SplitAxis::vertical);
    settle(state);
    EXPECT_EQ(canvas.paneViews().size(), 3u);
    EXPECT_EQ(canvas.paneView(left), leftView);
    EXPECT_EQ(leftView->terminalContainer(), leftContainer);
    // The terminal view is found through the session, not through the pane view, so this ties the
    // kept container to the pane's real shell.
    EXPECT_EQ(leftContainer->hostedView(), &RavTerminalView::of(*model.panes().session(left)));
    checkFrames();
}

// Three splits make four panes with three dividers. Zoom takes away three of the pane views and
// all handles, but the shells behind them have to run on.
TEST(PaneCanvas, ZoomShowsOnePaneWithoutDividersAndBackKeepsTheSessions) {
    testing::PaneWindowFixture fixture;
    WindowState& state = fixture.state;
    AppModel& model = fixture.app;
    const PaneID first = fixture.first;
    const PaneID second = fixture.split(first, SplitAxis::horizontal);
    fixture.split(first, SplitAxis::vertical);
    fixture.split(second, SplitAxis::vertical);
    settle(state);
    const std::vector<PaneID> panes = state.selectedTab()->layout.panes();
    ASSERT_EQ(panes.size(), 4u);
    // The pointer and the process id are kept together: a session restarted in place could keep
    // its object, but not its process.
    std::map<PaneID, std::pair<TerminalSession*, std::int32_t>> before;
    for (const PaneID& pane : panes) {
        // The next line dereferences the process id, so the shell has to be running by then.
        ASSERT_TRUE(testing::waitRunning(model, pane));
        before[pane] = {model.panes().session(pane), *model.panes().session(pane)->pid()};
    }
    EXPECT_EQ(canvasOf(state).dividerViews().size(), 3u);

    // The action is a toggle: this call zooms and the second one below restores.
    model.perform(AppAction::zoomPane, &state);
    settle(state);
    const PaneID zoomed = *state.selectedTab()->zoomedPane;
    ASSERT_EQ(canvasOf(state).paneViews().size(), 1u);
    EXPECT_EQ(canvasOf(state).paneViews().front()->pane(), zoomed);
    EXPECT_EQ(canvasOf(state).paneViews().front()->geometry(),
              CanvasMetrics::pixelRect(canvasOf(state).contentRect()));
    EXPECT_TRUE(canvasOf(state).dividerViews().empty());

    model.perform(AppAction::zoomPane, &state);
    settle(state);
    EXPECT_EQ(canvasOf(state).paneViews().size(), 4u);
    EXPECT_EQ(canvasOf(state).dividerViews().size(), 3u);
    for (const PaneID& pane : panes) {
        SCOPED_TRACE(pane.description());
        EXPECT_EQ(model.panes().session(pane), before[pane].first);
        EXPECT_TRUE(model.panes().session(pane)->status().isRunning());
        EXPECT_EQ(model.panes().session(pane)->pid(), before[pane].second);
        // Pane views may be new after the zoom, so their pointers are not compared. What counts is
        // that each one hosts its own session's terminal again.
        EXPECT_EQ(canvasOf(state).paneView(pane)->terminalContainer()->hostedView(),
                  &RavTerminalView::of(*model.panes().session(pane)));
    }
}

// A drag turns travel along the split axis into a fraction by dividing it by the parent's length.
// With a length of 800, one point would move the divider by 1 / 800 = 0.00125.
TEST(PaneCanvas, DividerDragsMoveByPointerTravelAndStopAtTheMinimum) {
    testing::PaneWindowFixture fixture;
    WindowState& state = fixture.state;
    fixture.split(fixture.first, SplitAxis::horizontal);
    AppModel& model = fixture.app;
    settle(state);
    DividerHandleView* divider = onlyDivider(state);
    ASSERT_NE(divider, nullptr);
    const double length = divider->handle().parentLength;
    ASSERT_GT(length, 100);
    // The handle moves while it is dragged, so its own coordinates would shift under the pointer.
    // Window coordinates stay fixed for the whole drag.
    const QPointF start = QPointF(divider->mapTo(divider->window(), divider->rect().center()));

    struct Step {
        std::string name;
        QPointF pointer; // from the press, in window coordinates
        double fraction;
    };
    const double minimum = LayoutNode::minimumFraction;
    // The steps belong to one drag and depend on their order. Travel beyond the minimum is not
    // stored up: after -5000, coming back by 10 gives minimum + 10 / length at once, with no need
    // to retrace the whole way first.
    const std::vector<Step> steps = {
        {"less than a point is no drag", {0.5, 0}, 0.5},
        {"one point along the axis", {1, 0}, 0.5 + 1 / length},
        {"across the axis changes nothing", {1, 40}, 0.5 + 1 / length},
        {"far past the left neighbour's minimum", {-5000, 40}, minimum},
        {"turning back moves at once", {-5000 + 10, 40}, minimum + 10 / length},
    };
    // Lets a save left over from opening and splitting come due first, so a save seen further down
    // can only stem from the drag.
    fixture.scheduler.advance(2s);
    ASSERT_FALSE(model.windows().autosaveScheduled());
    sendMouse(*divider, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    test::forEachCase(steps, [&](const Step& step) {
        sendMouse(*divider, QEvent::MouseMove, start + step.pointer, Qt::NoButton, Qt::LeftButton);
        settle(state);
        EXPECT_NEAR(firstFraction(state), step.fraction, 1e-9);
        EXPECT_FALSE(model.windows().autosaveScheduled()) << "nothing is saved during the drag";
    });
    EXPECT_EQ(onlyDivider(state), divider) << "the handle follows its divider";
    sendMouse(*divider, QEvent::MouseButtonRelease, start + steps.back().pointer, Qt::LeftButton,
              Qt::NoButton);
    // The release, not the movement, is what schedules the save.
    EXPECT_TRUE(model.windows().autosaveScheduled());
    EXPECT_FALSE(divider->dragging());
}

TEST(PaneCanvas, DoubleClickingADividerEvensOutEverySplitOfTheTab) {
    testing::PaneWindowFixture fixture;
    WindowState& state = fixture.state;
    const PaneID first = fixture.first;
    const PaneID second = fixture.split(first, SplitAxis::horizontal);
    fixture.split(second, SplitAxis::vertical);
    const std::size_t index = *state.selectedIndex();
    // Pushes the outer split by 0.2 and the inner one by -0.3, so both are off centre in opposite
    // directions. Child 1 of the root is the inner split, made from the second pane.
    state.updateTab(index, [](TabModel& tab) {
        tab.layout.resize(tab.layout.id(), 0, 0.2);
        const LayoutNode& inner = tab.layout.children().at(1);
        tab.layout.resize(inner.id(), 0, -0.3);
    });
    settle(state);
    // Without this check, a resize that did nothing would let the test pass on fractions that had
    // been 0.5 all along.
    ASSERT_NE(state.selectedTab()->layout.fractions().at(0), 0.5);

    // Only one of the two handles is clicked, yet both splits are checked below.
    DividerHandleView* divider = canvasOf(state).dividerViews().front();
    const QPointF at = QPointF(divider->mapTo(divider->window(), divider->rect().center()));
    sendMouse(*divider, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    // The double click changes the model directly, so the layout is read without settling.
    const LayoutNode& layout = state.selectedTab()->layout;
    EXPECT_EQ(layout.fractions(), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(layout.children().at(1).fractions(), (std::vector<double>{0.5, 0.5}));
}

// Qt keeps override cursors on one stack for the whole application, so a push without its pop
// would leave the split cursor showing everywhere.
TEST(PaneCanvas, HoveringADividerPushesItsCursorAndEveryWayOfGoingPopsIt) {
    testing::PaneWindowFixture fixture;
    WindowState& state = fixture.state;
    AppModel& model = fixture.app;
    const PaneID first = fixture.first;
    fixture.split(first, SplitAxis::vertical);
    settle(state);
    // A cursor left on the shared stack by earlier code would spoil every check below.
    ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);

    DividerHandleView* divider = onlyDivider(state);
    // Enters and leaves both arrive twice, and the stack must still end empty. If repeated enters
    // pushed again while repeated leaves were ignored, one cursor would stay behind.
    testing::pointerEnters(*divider);
    testing::pointerEnters(*divider);
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::SplitVCursor);
    EXPECT_TRUE(divider->hovering());
    testing::pointerLeaves(*divider);
    testing::pointerLeaves(*divider);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // Zooming by keyboard takes the hovered divider away with no leave event.
    testing::pointerEnters(*onlyDivider(state));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    model.perform(AppAction::zoomPane, &state);
    settle(state);
    EXPECT_TRUE(canvasOf(state).dividerViews().empty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(PaneCanvas, TheControllerGetsTheContentRectangleAfterAResize) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    settle(state);
    RavWindow& window = WindowFixture::windowOf(state);
    // The second size is wider but lower than the first, so both dimensions change, in opposite
    // directions.
    for (const QSize size : {QSize(900, 640), QSize(1200, 500)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        settle(state);
        const PaneCanvasView& canvas = canvasOf(state);
        const Rect expected =
            canvas.metrics().contentRect(canvas.width(), canvas.height(), canvas.bottomInset());
        EXPECT_EQ(WindowFixture::controllerOf(state).canvasBounds(), expected);
        // Two side insets of 6 make 12. This holds the result to a fixed number, since the
        // expected rectangle above comes from the canvas's own metrics.
        EXPECT_EQ(expected.width, canvas.width() - 12);
        // The canvas and the root view's layout must agree on the bottom inset, or the bounds
        // would be off by it.
        EXPECT_EQ(canvas.bottomInset(), WindowFixture::rootOf(state).layoutResult().bottomInset);
    }
}

} // namespace
} // namespace ravlen
