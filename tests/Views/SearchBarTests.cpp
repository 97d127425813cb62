// The search bar of real windows on the offscreen platform, searching the scrollback of real shells.

#include "PaneTestSupport.h"
#include "common/PaneModelSupport.h"

#include "Views/Kit/IconButton.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Search/SearchBarView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::PaneWindowFixture;
using testing::settle;
using testing::waitUntil;
using testing::WindowFixture;

SearchBarView& barOf(WindowState& state) {
    auto* bar = WindowFixture::rootOf(state).findChild<SearchBarView*>();
    EXPECT_NE(bar, nullptr);
    return *bar;
}

// Runs a command in a shell and waits until it finished: the shell then prints a number that only
// its arithmetic makes, never the echo of the typed line.
void run(TerminalSession& session, const std::string& command) {
    // The counter is shared by all tests of the process, so no marker is used twice. The first run
    // types "$((1*1000))" and waits for "ran-1000"; the newline in the awaited text makes sure the
    // number is complete.
    static int runs = 0;
    const std::string number = std::to_string(++runs * 1000);
    session.send(command + "; echo ran-$((" + std::to_string(runs) + "*1000))\r");
    EXPECT_TRUE(waitUntil([&] { return testing::contains(session.bufferText(), "ran-" + number + "\n"); }))
        << session.bufferText();
}

// The window's shell, started by its canvas, after it ran `command`.
TerminalSession& shellWith(AppModel& model, WindowState& state, const std::string& command) {
    // The window needs a focused pane with a session. Calling this again on the same shell is
    // fine: the first two waits are then already met, and only the new command is waited for.
    TerminalSession& session = *model.panes().session(*state.focusedPane());
    EXPECT_TRUE(testing::waitRunning(model, *state.focusedPane()));
    EXPECT_TRUE(waitUntil([&] { return !session.bufferText().empty(); })) << "no prompt";
    run(session, command);
    return session;
}

void typeInto(QLineEdit& field, const std::string& text) {
    QTest::keyClicks(&field, QString::fromStdString(text));
}

struct SearchBarFixture : PaneWindowFixture {
    // Keyboard focus goes to a widget of the active window, so the window is activated first. The
    // command finishes before the bar opens, so the scrollback already holds its matches when a
    // test starts typing.
    SearchBarFixture() {
        WindowFixture::windowOf(state).activateWindow();
        session = &shellWith(app, state, "echo one-foo two-foo; echo foo-three");
        app.perform(AppAction::find);
        settle(state);
    }
    SearchBarView& bar() { return barOf(state); }
    QLineEdit& field() { return *bar().queryField(); }
    std::string summary() const { return state.searchSummary(); }
    TerminalSession* session = nullptr;
};

TEST(SearchBar, OpeningPutsTheCaretInTheFieldAndEscapeGivesTheNextKeyToTheShell) {
    SearchBarFixture fixture;
    SearchBarView& bar = fixture.bar();
    ASSERT_TRUE(bar.isVisible());
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &fixture.field(); }))
        << "the caret is not in the query field";
    EXPECT_EQ(fixture.field().placeholderText(), "Search scrollback");

    QTest::keyClick(&fixture.field(), Qt::Key_Escape);
    EXPECT_FALSE(fixture.state.searchVisible());
    ASSERT_TRUE(
        waitUntil([&] { return QApplication::focusWidget() == &RavTerminalView::of(*fixture.session); }));
    // The keys go to whichever widget has the focus, not to a named view, so seeing 42 in the
    // output proves that the shell really got them.
    QTest::keyClicks(QApplication::focusWidget(), "echo after-escape-$((40+2))");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] {
        return testing::contains(fixture.session->bufferText(), "after-escape-42");
    })) << fixture.session->bufferText();
}

TEST(SearchBar, TypingSearchesAndTheResultLineFollows) {
    SearchBarFixture fixture;
    // The command line itself holds "foo" three times too: six matches in all.
    typeInto(fixture.field(), "f");
    const auto firstMatch = fixture.session->terminal()->lock().currentMatch();
    ASSERT_TRUE(firstMatch.has_value());
    // Each letter searches again from the current match, so "foo" stays where "f" found it.
    typeInto(fixture.field(), "oo");
    EXPECT_EQ(fixture.session->terminal()->lock().currentMatch()->start, firstMatch->start);
    EXPECT_EQ(fixture.state.searchQuery(), "foo");
    // The three in the typed command line and the three in its output make the six.
    EXPECT_EQ(fixture.summary(), "1/6");
    EXPECT_EQ(fixture.bar().summaryLabel()->text(), "1/6");

    // Return steps forward to the next match, and the previous button steps back.
    QTest::keyClick(&fixture.field(), Qt::Key_Return);
    EXPECT_EQ(fixture.summary(), "2/6");
    fixture.bar().previousButton()->triggered();
    EXPECT_EQ(fixture.summary(), "1/6");

    // Adds to the query already in the field, which becomes "foo-nowhere".
    typeInto(fixture.field(), "-nowhere");
    EXPECT_EQ(fixture.summary(), "No results");

    // An emptied query clears the highlight and the result line.
    fixture.field().selectAll();
    QTest::keyClick(&fixture.field(), Qt::Key_Backspace);
    EXPECT_EQ(fixture.summary(), "");
    EXPECT_FALSE(fixture.session->terminal()->lock().currentMatch().has_value());
}

TEST(SearchBar, TheSwitchesSearchAgainAtOnce) {
    SearchBarFixture fixture;
    typeInto(fixture.field(), "FOO");
    EXPECT_EQ(fixture.summary(), "1/6");
    // The scrollback has "foo" only in lowercase, so the same query finds nothing once case
    // counts. No key is pressed in between: the click itself starts the search.
    fixture.bar().caseSwitch()->click();
    EXPECT_TRUE(fixture.state.searchCaseSensitive());
    EXPECT_EQ(fixture.summary(), "No results");

    fixture.field().selectAll();
    QTest::keyClick(&fixture.field(), Qt::Key_Backspace);
    // The case switch is still on from above, which does no harm since the pattern below is
    // lowercase.
    fixture.bar().patternSwitch()->click();
    EXPECT_TRUE(fixture.state.searchRegex());
    // An unclosed group is reported as an error and not as an empty result. The letters typed next
    // complete it to "(one|two)-foo".
    typeInto(fixture.field(), "(");
    EXPECT_EQ(fixture.summary(), "Invalid regular expression");
    typeInto(fixture.field(), "one|two)-foo");
    // Two matches in the typed command and two in its output; "foo-three" does not fit the
    // pattern.
    EXPECT_EQ(fixture.summary(), "1/4") << fixture.state.searchQuery();
}

TEST(SearchBar, AMatcherThatGivesUpShowsTheFailureNotNoResults) {
    SearchBarFixture fixture;
    // The b after the forty a's keeps $ from matching there. The nested + can split the run of a's
    // in exponentially many ways, and a backtracking matcher tries them before it gives up.
    shellWith(fixture.app, fixture.state, "echo " + std::string(40, 'a') + "b");
    fixture.bar().patternSwitch()->click();
    typeInto(fixture.field(), "(a+)+$");
    // Only the beginning of the message is compared, as the rest is the matcher's own reason.
    EXPECT_TRUE(fixture.summary().starts_with("Search failed: ")) << fixture.summary();
}

TEST(SearchBar, AThousandMatchesOrMoreShowAPlus) {
    SearchBarFixture fixture;
    shellWith(fixture.app, fixture.state, "i=0; while [ $i -lt 1500 ]; do echo zq; i=$((i+1)); done");
    // At the bottom, the first match below the view's top lies past the counting limit.
    typeInto(fixture.field(), "zq");
    // Both numbers stop at 1000: the total is over the limit, and so is the position of the match
    // found from the bottom.
    EXPECT_EQ(fixture.summary(), "1000+/1000+");

    // Scrolled back to the top, the search starts at the first match.
    fixture.field().selectAll();
    QTest::keyClick(&fixture.field(), Qt::Key_Backspace);
    QScrollBar* scrollBar = RavTerminalView::of(*fixture.session).findChild<QScrollBar*>();
    ASSERT_NE(scrollBar, nullptr);
    // The scroll bar takes the new scrollback's range with the view's next frame.
    ASSERT_TRUE(waitUntil([&] { return scrollBar->maximum() > scrollBar->minimum(); }));
    scrollBar->setValue(scrollBar->minimum());
    typeInto(fixture.field(), "zq");
    EXPECT_EQ(fixture.summary(), "1/1000+");
}

TEST(SearchBar, ReopeningShowsTheOldResultWithoutSearching) {
    SearchBarFixture fixture;
    typeInto(fixture.field(), "foo");
    // Moves off the first match, so the summary kept for the reopened bar is "2/6" and cannot be
    // mistaken for a starting value.
    QTest::keyClick(&fixture.field(), Qt::Key_Return);
    EXPECT_EQ(fixture.summary(), "2/6");
    fixture.bar().closeButton()->triggered();
    EXPECT_FALSE(fixture.state.searchVisible());
    // Closing clears the focused pane's highlight and keeps the rest.
    EXPECT_FALSE(fixture.session->terminal()->lock().currentMatch().has_value());
    EXPECT_EQ(fixture.state.searchQuery(), "foo");

    fixture.app.perform(AppAction::find);
    settle(fixture.state);
    EXPECT_TRUE(fixture.bar().isVisible());
    EXPECT_EQ(fixture.field().text(), "foo");
    // The text comes from what the window state kept. No match is highlighted, which shows that
    // reopening ran no search.
    EXPECT_EQ(fixture.bar().summaryLabel()->text(), "2/6");
    EXPECT_FALSE(fixture.session->terminal()->lock().currentMatch().has_value());
    EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == &fixture.field(); }));
}

TEST(SearchBar, TheCountsMenuListsEveryWindowThenTheQuickTerminalAndOpensTheChosenPane) {
    SearchBarFixture fixture;
    WindowState& other = fixture.open();
    settle(other);
    TerminalSession& otherShell = shellWith(fixture.app, other, "echo foo-elsewhere");
    // A quick terminal whose one shell printed a match.
    auto quick = std::make_unique<testing::CountingQuickTerminal>(std::vector<TabModel>{testing::shellTab()});
    // Taken before the controller is moved into the model. Moving the unique_ptr leaves the object
    // where it is, so the reference stays valid.
    WindowState& quickState = *quick->state();
    fixture.app.setQuickTerminal(std::move(quick));
    const PaneID quickPane = testing::firstPane(quickState);
    // No canvas starts this pane, so its session is made, sized and started by hand. The view gets
    // its 80 by 24 grid before the start, so the shell begins with a usable size.
    TerminalSession& quickShell =
        *fixture.app.panes().ensureSession(*quickState.selectedTab()->descriptor(quickPane));
    RavTerminalView::of(quickShell).resize(RavTerminalView::of(quickShell).sizeForGrid(80, 24));
    fixture.app.panes().startIfNeeded(quickPane);
    ASSERT_TRUE(waitUntil([&] { return !quickShell.bufferText().empty(); }));
    run(quickShell, "echo foo-quick");

    // With an empty query there is nothing to count, so the menu has one disabled line.
    QMenu& menu = *fixture.bar().buildCountsMenu();
    ASSERT_EQ(menu.actions().size(), 1);
    EXPECT_EQ(menu.actions()[0]->text(), "No matches in open sessions");
    EXPECT_FALSE(menu.actions()[0]->isEnabled());

    typeInto(fixture.field(), "foo");
    // Refills the same menu object, which is why the reference taken above can be read again.
    fixture.bar().buildCountsMenu();
    std::vector<std::string> entries;
    for (QAction* action : menu.actions())
        entries.push_back(action->text().toStdString());
    const std::string dash = " \u2014 ";
    // The order is this window, the other window, then the quick terminal. Each of the last two
    // shells has "foo" once in the typed command and once in its output, hence 2.
    EXPECT_EQ(entries,
              (std::vector<std::string>{fixture.app.paneTitle(fixture.first) + dash + "6",
                                        fixture.app.paneTitle(testing::firstPane(other)) + dash + "2",
                                        fixture.app.paneTitle(quickPane) + dash + "2"}));

    // Choosing the other window's pane opens its bar on the same query with a match selected.
    other.setSearchCaseSensitive(true);
    menu.actions()[1]->trigger();
    EXPECT_TRUE(other.searchVisible());
    EXPECT_EQ(other.searchQuery(), "foo");
    EXPECT_TRUE(other.searchCaseSensitive());
    EXPECT_EQ(other.searchSummary(), "1/2");
    EXPECT_TRUE(otherShell.terminal()->lock().currentMatch().has_value());
    // Opening the bar in the other window does not close the one the menu belongs to.
    EXPECT_TRUE(fixture.state.searchVisible());
}

TEST(SearchBar, ItSitsOnTheStatusBarOrSixPointsAboveTheWindowsBottomEdge) {
    SearchBarFixture fixture;
    typeInto(fixture.field(), "foo");
    WindowRootView& root = WindowFixture::rootOf(fixture.state);
    settle(fixture.state);
    SearchBarView& bar = fixture.bar();
    // On the status bar the search bar has a single margin around its row and touches the bar
    // below it.
    EXPECT_EQ(bar.geometry().bottom() + 1, root.statusBar()->geometry().top());
    EXPECT_EQ(bar.height(), SearchBarView::margin + SearchBarView::rowHeight);
    // Saves a picture only when the variable names a folder; nothing is checked here and a normal
    // run skips it.
    if (const QByteArray folder = qgetenv("RAVLEN_SCREENSHOT_DIR"); !folder.isEmpty())
        WindowFixture::windowOf(fixture.state)
            .grab()
            .save(QString::fromLocal8Bit(folder) + "/search-bar.png");

    AppSettings settings = fixture.app.state().settings();
    settings.showStatusBar = false;
    fixture.app.state().setSettings(settings);
    settle(fixture.state);
    // Syncs once more so that the geometry read next already reflects the hidden status bar.
    root.syncNow();
    // The second margin is the gap to the window's edge and belongs to the bar's own height, so
    // the widget itself still reaches the bottom.
    EXPECT_EQ(bar.height(), 2 * SearchBarView::margin + SearchBarView::rowHeight);
    EXPECT_EQ(bar.geometry().bottom() + 1, root.height());
}

} // namespace
} // namespace ravlen
