// The window root view on a real model: focus mode and the peek strip, the bottom inset, the banner
// stack, the palette's dimming and the ambient phase.

#include "KitTestSupport.h"
#include "WindowTestSupport.h"

#include "Views/Chrome/BannerView.h"
#include "Views/Chrome/BroadcastBanner.h"
#include "Views/Chrome/InspectorCard.h"
#include "Views/Kit/IconButton.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Root/BannerStack.h"
#include "Views/Root/ChromeAnimator.h"
#include "Views/Root/PaletteOverlay.h"
#include "common/SessionTestSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::WindowFixture;

// Queued updates run first, so the layout made by syncNow() already sees their changes. Layout
// results read before this call may be stale.
void settle(WindowRootView& root) {
    QCoreApplication::processEvents();
    root.syncNow();
}

// Any type other than Enter is delivered as a leave.
void sendEvent(QWidget& widget, QEvent::Type type) {
    if (type == QEvent::Enter) {
        testing::pointerEnters(widget);
    } else {
        testing::pointerLeaves(widget);
    }
}

TEST(WindowRoot, FocusModeHidesSidePiecesAndShowsThePeekStrip) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    WindowRootView& root = WindowFixture::rootOf(state);
    // The bare placeholder has no width of its own, so the 232 checked below comes from the
    // layout.
    root.setSidebar(new QWidget);
    state.setSidebarVisible(true);
    state.setInspector(InspectorKind::git);
    state.setBanner(Banner::make(Banner::Style::info, "hello"));
    settle(root);
    ASSERT_TRUE(root.layoutResult().sidebar.has_value());
    EXPECT_EQ(root.layoutResult().sidebar->width(), 232);
    ASSERT_TRUE(root.layoutResult().inspectorCard.has_value());
    EXPECT_EQ(root.layoutResult().inspectorCard->width(), 360);
    // QRect::right() is x + width - 1, hence the + 1 wherever an edge is compared with a width or
    // with a neighbour. The card stops 6 points short of the window's right edge.
    EXPECT_EQ(root.layoutResult().inspectorCard->right() + 1, root.width() - 6);
    EXPECT_EQ(root.layoutResult().banners.front().left(), 6);
    EXPECT_TRUE(root.layoutResult().titleRow.has_value());

    // The inspector and the banner set above were not cleared by the test. Focus mode drops the
    // side pieces from the layout but keeps the banner, which now runs from edge to edge without
    // its 6-point margin.
    state.setFocusMode(true);
    settle(root);
    EXPECT_FALSE(root.layoutResult().sidebar.has_value());
    EXPECT_FALSE(root.layoutResult().inspectorCard.has_value());
    EXPECT_FALSE(root.layoutResult().titleRow.has_value());
    ASSERT_TRUE(root.layoutResult().peekStrip.has_value());
    EXPECT_EQ(root.layoutResult().peekStrip->height(), 12);
    EXPECT_EQ(root.layoutResult().banners.front().left(), 0);
    EXPECT_EQ(root.layoutResult().banners.front().width(), root.width());

    // The quick terminal has no strip.
    state.setIsQuickTerminal(true);
    settle(root);
    EXPECT_FALSE(root.layoutResult().peekStrip.has_value());
}

// The peek starts on one widget and ends on another: entering the strip sets chromePeek, and
// leaving the title row clears it. The title row takes the strip's place under the pointer, so a
// leave from the strip must not count, or the peek would end as soon as it began.
TEST(WindowRoot, PeekShowsTheTitleRowAndButtonsUntilThePointerLeavesIt) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    WindowRootView& root = WindowFixture::rootOf(state);
    WorkspaceWindowController& controller = WindowFixture::controllerOf(state);
    state.setFocusMode(true);
    controller.updateTitle();
    settle(root);
    EXPECT_FALSE(controller.trafficLightsVisible());

    sendEvent(*root.peekStrip(), QEvent::Enter);
    EXPECT_TRUE(state.chromePeek());
    // The window buttons follow the peek at once, before any layout; the title row needs the
    // settle() below.
    EXPECT_TRUE(controller.trafficLightsVisible());
    settle(root);
    EXPECT_TRUE(root.layoutResult().titleRow.has_value());
    // Leaving the strip changes nothing; leaving the title row ends the peek.
    sendEvent(*root.peekStrip(), QEvent::Leave);
    EXPECT_TRUE(state.chromePeek());
    sendEvent(*root.titleBar(), QEvent::Leave);
    EXPECT_FALSE(state.chromePeek());
    EXPECT_FALSE(controller.trafficLightsVisible());
    settle(root);
    EXPECT_TRUE(root.layoutResult().peekStrip.has_value());
}

TEST(WindowRoot, BottomInsetOnlyWithoutStatusAndSearchBars) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    WindowRootView& root = WindowFixture::rootOf(state);
    auto* status = new QWidget;
    root.setStatusBar(status);
    auto* search = new QWidget;
    // Gives the empty placeholder a height, so that the search row takes up space in the layout.
    search->setMinimumHeight(30);
    root.setSearchBar(search);
    state.setInspector(InspectorKind::assistant);
    // A local copy: changing it does nothing until setSettings() hands it back. It is used again
    // below to switch the status bar on.
    AppSettings settings = fixture.model->state().settings();
    settings.showStatusBar = false;
    fixture.model->state().setSettings(settings);
    settle(root);
    // With neither bar the card keeps 6 points of air below it. As soon as one bar is there the
    // inset goes, and the card ends exactly where the bar begins.
    EXPECT_TRUE(root.layoutResult().bottomInset);
    EXPECT_EQ(root.layoutResult().inspectorCard->bottom() + 1, root.height() - 6);

    // The status bar is still off here, so the search bar alone is enough to remove the inset.
    state.setSearchVisible(true);
    settle(root);
    EXPECT_FALSE(root.layoutResult().bottomInset);
    ASSERT_TRUE(root.layoutResult().search.has_value());
    EXPECT_EQ(root.layoutResult().inspectorCard->bottom() + 1, root.layoutResult().search->top());

    state.setSearchVisible(false);
    settings.showStatusBar = true;
    fixture.model->state().setSettings(settings);
    settle(root);
    EXPECT_FALSE(root.layoutResult().bottomInset);
    ASSERT_TRUE(root.layoutResult().status.has_value());
    EXPECT_EQ(root.layoutResult().status->height(), 24);
}

TEST(WindowRoot, BannerThenStorageWarningFourPointsApartAndDismiss) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    WindowRootView& root = WindowFixture::rootOf(state);
    settle(root);
    const int mainRowTopWithout = root.layoutResult().canvas.top();
    EXPECT_EQ(mainRowTopWithout, root.layoutResult().titleRow->bottom() + 1);

    state.setBanner(Banner::make(Banner::Style::error, "Could not save: disk full"));
    fixture.model->state().addStorageWarning("The hosts file could not be read");
    settle(root);
    // Refers to the root view's own layout result, so it is read only before the next settle()
    // lays the window out again.
    const std::vector<QRect>& rows = root.layoutResult().banners;
    ASSERT_EQ(rows.size(), 2u);
    // bottom() + 1 is the first free line under a row and 4 is the gap. A row with top 40 and
    // height 30 has bottom 69, so the next would start at 74. The canvas keeps the same gap under
    // the last row.
    EXPECT_EQ(rows[1].top(), rows[0].bottom() + 1 + 4);
    EXPECT_EQ(root.layoutResult().canvas.top(), rows[1].bottom() + 1 + 4);
    BannerStack& stack = root.banners();
    EXPECT_EQ(stack.windowBanner()->geometry(), rows[0]);
    ASSERT_EQ(stack.warnings().size(), 1u);
    EXPECT_EQ(stack.warnings()[0]->geometry(), rows[1]);
    // A storage warning offers no dismissal; only the window's own banner can be closed.
    EXPECT_TRUE(stack.warnings()[0]->dismissButton()->isHidden());

    // The click clears the banner in the state at once, while its row goes with the next layout.
    // The row that remains is the storage warning.
    emit stack.windowBanner()->dismissButton()->triggered();
    EXPECT_FALSE(state.banner().has_value());
    settle(root);
    EXPECT_EQ(root.layoutResult().banners.size(), 1u);
}

TEST(WindowRoot, BroadcastStripCountsTheSelectedTabsPanesAndStops) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    WindowRootView& root = WindowFixture::rootOf(state);
    state.setBroadcastTabs({*state.selectedTabID()});
    settle(root);
    ASSERT_TRUE(root.banners().broadcast()->isVisible());
    EXPECT_EQ(root.banners().broadcast()->paneCount(), 1);
    // Raises the strip's stop request directly. Broadcasting ends in the state straight away, and
    // the strip hides once the window settles.
    root.banners().broadcast()->stopRequested();
    EXPECT_FALSE(state.isBroadcasting());
    settle(root);
    EXPECT_TRUE(root.banners().broadcast()->isHidden());
}

TEST(WindowRoot, PaletteDimsByThemeAndAClickClosesItAndRefocusesTheTerminal) {
    struct Case {
        AppearanceMode appearance;
        double dim;
    };
    // Each theme gets a fresh model, with its settings in place before the window opens.
    for (const Case& c : {Case{AppearanceMode::dark, 0.28}, Case{AppearanceMode::light, 0.14}}) {
        WindowFixture fixture;
        fixture.makeModel();
        AppSettings settings = fixture.model->state().settings();
        settings.appearance = c.appearance;
        // Without the gradient and with a solid material the probed pixel has one steady colour,
        // so the only difference between the two grabs is the dimming.
        settings.ambientGradient = false;
        settings.chromeMaterial = ChromeMaterial::solid;
        fixture.model->state().setSettings(settings);
        WindowState& state = fixture.open();
        WindowRootView& root = WindowFixture::rootOf(state);
        // The pane's terminal sits in the canvas, as the canvas will put it.
        TerminalSession* session = fixture.model->panes().session(testing::firstPane(state));
        ASSERT_NE(session, nullptr);
        RavTerminalView::of(*session).setParent(root.canvas());
        RavTerminalView::of(*session).setGeometry(0, 0, 200, 100);
        // setParent() hides a widget, so it has to be shown again; a hidden view could not take
        // the focus checked at the end.
        RavTerminalView::of(*session).show();
        settle(root);
        // Serves both as the colour sample and as the click position. It is close to the corner so
        // that it meets the dimmed surface and not the palette itself.
        const QPoint probe(root.width() - 20, root.height() - 20);
        const QColor before = root.grab().toImage().pixelColor(probe);

        state.setPaletteVisible(true);
        settle(root);
        // A grab taken during the fade would show only part of the dimming.
        ASSERT_TRUE(testing::waitUntil([&] { return root.paletteOverlay()->fadeProgress() >= 1.0; },
                                       std::chrono::milliseconds(2000)));
        const QColor dimmed = root.grab().toImage().pixelColor(probe);
        // Black laid over a channel value of 200 leaves 200 * 0.72 = 144 in the dark theme and 200
        // * 0.86 = 172 in the light one.
        EXPECT_TRUE(testing::near(dimmed, testing::composited(before, Qt::black, c.dim)))
            << "appearance " << static_cast<int>(c.appearance) << " before " << before.name().toStdString()
            << " dimmed " << dimmed.name().toStdString();

        QTest::mouseClick(root.paletteOverlay(), Qt::LeftButton, {}, probe);
        EXPECT_FALSE(state.paletteVisible());
        EXPECT_TRUE(
            testing::waitUntil([&] { return QApplication::focusWidget() == &RavTerminalView::of(*session); },
                               std::chrono::milliseconds(2000)));
    }
}

TEST(WindowRoot, TabSwitchesAndNewBadgesMoveTheGlow) {
    WindowFixture fixture;
    WindowState& state = fixture.open(std::vector<TabModel>{testing::shellTab(), testing::shellTab()});
    WindowRootView& root = WindowFixture::rootOf(state);
    const int start = root.ambientPhase();
    state.setSelectedTabID(state.tabs()[1].id);
    EXPECT_EQ(root.ambientPhase(), start + 2); // a tab switch and the focused pane it brings
    const PaneID focused = *state.focusedPane();
    // No settle() is needed, because the phase moves within the call. A completion that appears
    // moves it one step; taking it away below does not move it back.
    fixture.model->panes().setCompletions({{focused, CommandCompletion{Uuid::random(), "make", 30}}});
    EXPECT_EQ(root.ambientPhase(), start + 3);
    fixture.model->panes().setCompletions({});
    EXPECT_EQ(root.ambientPhase(), start + 3);
}

} // namespace
} // namespace ravlen

namespace ravlen {
namespace {

TEST(ChromeAnimator, PiecesComeAndGoWithAFadeAndStayingPiecesGlide) {
    QWidget parent;
    parent.resize(400, 300);
    auto* staying = new QWidget(&parent);
    staying->setGeometry(0, 0, 400, 30);
    auto* leaving = new QWidget(&parent);
    leaving->setGeometry(0, 30, 400, 20);
    auto* coming = new QWidget(&parent);
    coming->hide();
    parent.show();
    ChromeAnimator animator;
    // A whole minute, so that the checks after apply() see the pieces at their starting places and
    // the animation cannot end by itself.
    const MotionCurve slow{QEasingCurve(QEasingCurve::Linear), 60'000};
    // Each entry names a widget, its target and the edge it moves by; a missing target means the
    // piece is leaving. A hidden widget with a target counts as coming, a visible one as staying.
    // The first flag is reduced motion.
    animator.apply({{staying, QRect(0, 20, 400, 30), Edge::top},
                    {leaving, std::nullopt, Edge::top},
                    {coming, QRect(0, 260, 400, 40), Edge::bottom}},
                   slow, false, true);
    EXPECT_TRUE(animator.isRunning());
    // A leaving piece must stay visible to fade out and is hidden only at the end.
    EXPECT_TRUE(leaving->isVisible());
    EXPECT_TRUE(coming->isVisible());
    // The start is the target moved by the piece's own height: 260 + 40 = 300, just under the
    // parent's lower edge.
    EXPECT_EQ(coming->geometry(), QRect(0, 300, 400, 40)); // below its place, sliding in from the bottom
    ASSERT_NE(coming->graphicsEffect(), nullptr);

    animator.finish();
    EXPECT_EQ(staying->geometry(), QRect(0, 20, 400, 30));
    EXPECT_TRUE(leaving->isHidden());
    EXPECT_EQ(coming->geometry(), QRect(0, 260, 400, 40));
    // The effect exists for the fade alone and is taken off at the end, so later paints do not go
    // through it.
    EXPECT_EQ(coming->graphicsEffect(), nullptr);

    // Reduced motion: nothing slides; a coming piece starts in its place.
    coming->hide();
    animator.apply({{coming, QRect(0, 260, 400, 40), Edge::bottom}}, slow, true, true);
    EXPECT_EQ(coming->geometry(), QRect(0, 260, 400, 40));
    animator.finish();
}

} // namespace
} // namespace ravlen
