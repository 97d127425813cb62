// A session with its terminal view attached: what the view shows of the engine the session holds, keys
// and replies, the grid the program is started with, and the appearance the session hands the view.

#include "TerminalCore/UserInputScope.h"
#include "common/SessionTestSupport.h"
#include "common/SessionViewSupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::contains;
using testing::ShellSession;
using testing::shownView;
using testing::waitUntil;

TEST(SessionView, KeysTapInsideTheWindowScopeButMouseAndEngineRepliesDoNot) {
    ShellSession shell; // never started: input still reaches the tap, nothing is written
    RavTerminalView* view = &shownView(shell.session);
    view->activateWindow();
    view->setFocus();
    QTest::keyClicks(view, "ab");
    EXPECT_EQ(shell.tapped, "ab");

    // The program asked for mouse reports and a device-attributes answer.
    view->terminal()->feed(std::string_view("\x1b[?1000h\x1b[?1006h\x1b[c"));
    UserInputScope::run([&] { shell.session.deliverReports(); });
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(shell.tapped, "ab");
}

TEST(SessionView, HoldsTheEngineItLendsItsViewAndSearchesSelectsAndClearsThroughIt) {
    ShellSession shell;
    TerminalSession& session = shell.session;
    shownView(session);
    ASSERT_NE(session.terminal(), nullptr);
    EXPECT_EQ(RavTerminalView::attachedTo(session)->terminal(), session.terminal());
    session.terminal()->feed("alpha beta\r\nbeta gamma");
    EXPECT_EQ(session.countMatches("beta", {}, 1000), 2);
    session.find("beta", {}, false);
    EXPECT_EQ(session.searchSummary(1000).total, 2);
    session.clearSearch();
    session.selectAll();
    ASSERT_TRUE(session.selectedText());
    EXPECT_TRUE(contains(*session.selectedText(), "alpha beta"));

    // The engine stays with the session when its view goes.
    delete RavTerminalView::attachedTo(session);
    ASSERT_EQ(RavTerminalView::attachedTo(session), nullptr);
    EXPECT_TRUE(contains(session.bufferText(), "beta gamma"));
    session.terminal()->lock().clearSelection();
    session.selectAll();
    EXPECT_TRUE(session.selectedText().has_value());
    session.find("gamma", {}, true);
    EXPECT_EQ(session.searchSummary(1000).total, 1);
    EXPECT_FALSE(session.sendHeldPaste("anything"));
}

TEST(SessionView, StartUsesTheViewGridAndResizesFollowIt) {
    ShellSession shell;
    RavTerminalView& view = shownView(shell.session);
    view.resize(500, 300);
    ASSERT_TRUE(shell.startAndWaitForPrompt());
    const int columns = view.columns();
    const int rows = view.rows();
    EXPECT_EQ(shell.session.columns(), columns);
    auto size = shell.session.process()->windowSize();
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->columns, columns);
    EXPECT_EQ(size->rows, rows);

    view.resize(900, 500);
    ASSERT_TRUE(waitUntil([&] { return shell.session.columns() != columns; }));
    ASSERT_TRUE(waitUntil([&] {
        auto resized = shell.session.process()->windowSize();
        return resized && resized->columns == shell.session.columns() &&
               resized->rows == shell.session.rows();
    }));
}

TEST(SessionView, AppliesSettingsAndThemeToItsView) {
    ShellSession shell;
    AppSettings settings;
    settings.cursorShape = CursorShape::bar;
    settings.cursorBlink = false;
    settings.optionAsMeta = false;
    settings.mouseReporting = false;
    settings.bell = BellMode::both;
    settings.fontSize = 17;
    TerminalTheme theme;
    theme.isHighContrast = true;
    shell.session.apply(settings, theme);
    RavTerminalView* view = &shownView(shell.session);
    EXPECT_EQ(view->cursorStyle(), (vt::CursorStyle{vt::CursorShape::bar, false}));
    EXPECT_FALSE(view->altSendsEscape());
    EXPECT_FALSE(view->mouseReportingAllowed());
    EXPECT_EQ(view->bellStyle(), BellStyle::soundAndVisual);
    EXPECT_DOUBLE_EQ(view->minimumContrastRatio(), 4.5);
    EXPECT_EQ(view->terminalFont().pixelSize(), 17);
    EXPECT_FALSE(view->usesGpuRenderer());
    settings.useMetalRenderer = true; // no GPU renderer: the view keeps drawing as before
    shell.session.apply(settings, theme);
    EXPECT_FALSE(view->usesGpuRenderer());
}

} // namespace
} // namespace ravlen
