// The pane card on a real model: its ring read back from grabbed pixels, and the header strip shown
// only in a tab of several panes with headers on and outside presentation mode.

#include "KitTestSupport.h"
#include "PaneTestSupport.h"

#include "Views/Panes/PaneRingView.h"
#include "common/CaseTable.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::canvasOf;
using testing::settle;
using testing::split;
using testing::WindowFixture;

// The card's left edge halfway down: the ring's pixels, then the card's own background.
struct EdgePixels {
    QColor outer;
    QColor inner;
    QColor card;
};

// The wait is checked with a non-fatal EXPECT, so after a timeout the pixels are still read and
// the caller's colour checks may fail too.
EdgePixels edgeOf(PaneView& view) {
    // An entering pane is drawn from a snapshot until its animation ends.
    EXPECT_TRUE(
        test::waitUntil([&] { return !view.ring()->isAnimating() && view.graphicsEffect() == nullptr; }));
    // The grab is in device pixels, so the columns below match points only at a device pixel ratio
    // of 1.
    const QImage image = view.grab().toImage();
    const int y = image.height() / 2;
    // Column 2 is skipped, which keeps the card sample clear of a ring two columns wide.
    return {image.pixelColor(0, y), image.pixelColor(1, y), image.pixelColor(3, y)};
}

TEST(PaneView, TheRingShowsFocusAmongSeveralPanesAndBroadcastingOnAll) {
    testing::PaneWindowFixture fixture;
    WindowState& state = fixture.state;
    AppModel& model = fixture.app;
    const PaneID first = fixture.first;
    settle(state);
    const TerminalTheme theme = model.state().theme();
    const QColor card = toQColor(theme.background);
    // A grabbed pixel already has the ring blended into the card, so the expected colours are
    // blended the same way before comparing.
    const QColor faint = testing::composited(card, toQColor(theme.foreground), theme.isDark ? 0.10 : 0.12);

    struct Case {
        std::string name;
        std::function<void()> setUp;
        bool firstPane;
        QColor outer;
        QColor inner; // 1 point wide rings leave the second column to the card
    };
    // Assigned by the second case's setUp, so a case with firstPane false has to come after that
    // one.
    PaneID second;
    const WindowColours palette{theme, model.accent(first)};
    const QColor yellow = toQColor(palette.warningTone());
    // The cases run on one window and build on each other: an empty setUp checks another pane in
    // the state the case before it left, so their order matters.
    const std::vector<Case> cases = {
        {"a lone focused pane is never emphasised", [] {}, true, faint, card},
        {"the focused pane of two",
         [&] {
             second = fixture.split(first, SplitAxis::horizontal);
             // Splitting leaves the new pane focused; focus goes back to the first so that the
             // emphasised ring is expected there.
             model.focus(first, state);
         },
         true, palette.accent(), testing::composited(card, palette.accent(), 0.5)},
        {"the other pane of two", [] {}, false, faint, card},
        {"broadcasting: the focused pane", [&] { state.setBroadcastTabs({state.selectedTab()->id}); }, true,
         yellow, yellow},
        {"broadcasting: the other pane", [] {}, false, yellow, yellow},
    };
    test::forEachCase(cases, [&](const Case& c) {
        c.setUp();
        // Layout is coalesced, so the view is looked up and grabbed only after the change has
        // settled.
        settle(state);
        PaneView* view = canvasOf(state).paneView(c.firstPane ? first : second);
        // A failure here returns from this lambda, not from the test body.
        ASSERT_NE(view, nullptr);
        const EdgePixels pixels = edgeOf(*view);
        EXPECT_TRUE(testing::near(pixels.outer, c.outer, 3))
            << pixels.outer.name().toStdString() << " vs " << c.outer.name().toStdString();
        EXPECT_TRUE(testing::near(pixels.inner, c.inner, 3))
            << pixels.inner.name().toStdString() << " vs " << c.inner.name().toStdString();
        EXPECT_TRUE(testing::near(pixels.card, card, 3)) << pixels.card.name().toStdString();
    });
}

TEST(PaneView, TheHeaderShowsOnlyAmongSeveralPanesWithHeadersOnOutsidePresentation) {
    testing::PaneWindowFixture fixture;
    WindowState& state = fixture.state;
    AppModel& model = fixture.app;
    const PaneID first = fixture.first;
    settle(state);
    PaneView* view = canvasOf(state).paneView(first);
    EXPECT_EQ(view->header(), nullptr);
    EXPECT_EQ(view->terminalContainer()->geometry(), view->rect());

    fixture.split(first, SplitAxis::horizontal);
    settle(state);
    // The split must keep the same view object for the first pane; the checks below go on using
    // the pointer taken before it.
    ASSERT_EQ(canvasOf(state).paneView(first), view);
    ASSERT_NE(view->header(), nullptr);
    // No density is set here, so this relies on a fresh model using the compact one.
    const int compact = static_cast<int>(ChromeMetrics::metrics(ChromeDensity::compact).paneHeaderHeight);
    EXPECT_EQ(view->header()->geometry(), QRect(0, 0, view->width(), compact));
    // The terminal starts on the row after the header: a header of 24 would cover rows 0 to 23 and
    // put the top at 24.
    EXPECT_EQ(view->terminalContainer()->geometry().top(), compact);

    state.setPresentationMode(true);
    settle(state);
    EXPECT_EQ(view->header(), nullptr);
    // Presentation mode is left before headers are switched off, so the second missing header can
    // only come from the setting.
    state.setPresentationMode(false);
    AppSettings settings = model.state().settings();
    settings.showPaneHeaders = false;
    model.state().setSettings(settings);
    settle(state);
    EXPECT_EQ(view->header(), nullptr);
    // The terminal must also take back the header's space, not just lose the header.
    EXPECT_EQ(view->terminalContainer()->geometry().top(), 0);
}

} // namespace
} // namespace ravlen
