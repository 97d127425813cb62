// A pane dragged by its header into another window, on a real X server (drag and drop between two
// top-level windows goes through XDND there): the pane leaves its tab and lands right of the pane
// whose header it was dropped on, with its shell, process and scrollback.

#include "PaneTestSupport.h"
#include "common/PaneModelSupport.h"

#include "Views/Kit/MiddleElidedLabel.h"
#include "Views/Panes/PaneCanvasView.h"
#include "Views/Panes/PaneHeaderView.h"
#include "Views/Panes/PaneView.h"
#include "Views/Panes/RavTerminalView.h"
#include "common/Xdotool.h"

#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

using test::drag;
using test::xdotool;

PaneHeaderView* headerOf(WindowState& state, const PaneID& pane) {
    PaneView* view = paneViewOf(state, pane);
    return view ? view->header() : nullptr;
}

// A point on the header's title, clear of its buttons.
QPoint onTitle(PaneHeaderView& header) {
    return header.mapToGlobal(header.titleLabel()->geometry().center());
}

bool exposed(RavWindow& window) {
    return window.isVisible() && window.windowHandle() && window.windowHandle()->isExposed();
}

TEST(PaneDragSystem, AHeaderDraggedOntoAHeaderOfAnotherWindowMovesThePaneWithItsShell) {
    WindowFixture fixture;
    WindowState& source = fixture.open(std::vector<TabModel>{panesTab(2)});
    WindowState& target = *fixture.model->windows().openWindow(std::vector<TabModel>{panesTab(2)});
    RavWindow& sourceWindow = WindowFixture::windowOf(source);
    RavWindow& targetWindow = WindowFixture::windowOf(target);
    sourceWindow.setGeometry(60, 120, 700, 500);
    targetWindow.setGeometry(820, 120, 700, 500);
    ASSERT_TRUE(waitUntil([&] { return exposed(sourceWindow) && exposed(targetWindow); },
                          std::chrono::milliseconds(5000)));
    QTest::qWait(300);

    const PaneID moved = firstPane(source);
    const auto targetPanes = target.tabs()[0].layout.panes();
    const auto running = startSleeping(*fixture.model, moved);
    ASSERT_TRUE(running);

    PaneHeaderView* from = headerOf(source, moved);
    PaneHeaderView* onto = headerOf(target, targetPanes[0]);
    ASSERT_NE(from, nullptr);
    ASSERT_NE(onto, nullptr);
    ASSERT_TRUE(xdotool(drag(onTitle(*from), onTitle(*onto))));

    const std::vector<PaneID> expected{targetPanes[0], moved, targetPanes[1]};
    ASSERT_TRUE(waitUntil([&] { return target.tabs()[0].layout.panes() == expected; },
                          std::chrono::milliseconds(5000)));
    EXPECT_EQ(source.tabs()[0].panes.size(), 1u);
    EXPECT_EQ(target.focusedPane(), moved);
    EXPECT_TRUE(stillRunning(*fixture.model, moved, *running));
    // The terminal view went along to the new window.
    EXPECT_TRUE(waitUntil([&] { return RavTerminalView::of(*running->session).window() == &targetWindow; },
                          std::chrono::milliseconds(3000)));
    EXPECT_EQ(headerOf(source, firstPane(source)), nullptr); // a lone pane has no header
}

} // namespace
} // namespace ravlen::testing
