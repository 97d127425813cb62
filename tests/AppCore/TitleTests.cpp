/*
 * Checks how a pane or tab gets its title and how renaming changes it. A pane prefers its custom
 * title, then the title its program reported, then a text from its session kind; a tab takes its
 * own name or that of a pane. The tests build windows through the fixture's model, rename through
 * that model and read titles back, with a manual scheduler standing in for time where autosaving
 * is checked.
 */
#include "common/AppTestSupport.h"

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

class Titles : public ::testing::Test, public ModelFixture {};

TEST_F(Titles, APaneShowsItsCustomTitleThenTheProgramsThenWhatItRuns) {
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{
        shellTab(), tabOf(SessionKind::ssh("db")), tabOf(SessionKind::command("make test"))});
    const PaneID shell = firstPane(*window, 0);
    EXPECT_EQ(model.paneTitle(firstPane(*window, 1)), "db");
    EXPECT_EQ(model.paneTitle(firstPane(*window, 2)), "make test");
    EXPECT_EQ(model.paneTitle(shell), "Shell");
    // An identifier that belongs to no pane still gets a usable title instead of failing.
    EXPECT_EQ(model.paneTitle(PaneID::random()), "Session");

    model.panes().startIfNeeded(shell);
    // The doubled backslashes reach the shell as escapes for printf, which emits the terminal
    // sequence that sets the title; the carriage return submits the line. Output arrives later,
    // hence the wait that follows.
    model.panes().session(shell)->send("printf '\\033]0;vim\\007'\r");
    ASSERT_TRUE(waitUntil([&] { return model.panes().session(shell)->reportedTitle() == "vim"; }));
    EXPECT_EQ(model.paneTitle(shell), "vim");
    model.renamePane(shell, "notes");
    EXPECT_EQ(model.paneTitle(shell), "notes");
    EXPECT_EQ(model.tabTitle(window->tabs()[0]), "notes");
    model.renamePane(shell, "");
    // With the custom name gone, the reported title shows again, because renaming left it in the
    // session.
    EXPECT_EQ(model.paneTitle(shell), "vim");
}

TEST_F(Titles, RenamingTrimsOnlyToDecideAndStoresTheNameAsTyped) {
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    const PaneID pane = firstPane(*window);
    const TabID tab = window->tabs()[0].id;
    struct Case {
        const char* typed;
        std::optional<std::string> stored;
    };
    // Blank names, a no-break space included, store nothing, yet "  build " keeps its outer
    // spaces. A lone newline does not count as blank and is stored.
    const Case cases[] = {{"   ", std::nullopt}, {"  build ", "  build "},
                          {"\t", std::nullopt},  {"\u00A0 ", std::nullopt},
                          {"\n", "\n"},          {"x", "x"}};
    for (const Case& item : cases) {
        model.renamePane(pane, item.typed);
        EXPECT_EQ(window->tabs()[0].panes.front().customTitle, item.stored) << "[" << item.typed << "]";
        model.renameTab(tab, *window, item.typed);
        EXPECT_EQ(window->tabs()[0].customTitle, item.stored) << "[" << item.typed << "]";
    }
    model.renameTab(tab, *window, "Logs");
    EXPECT_EQ(model.tabTitle(window->tabs()[0]), "Logs");
}

TEST_F(Titles, ATabWithoutFocusTakesItsFirstPaneAndAnEmptyOneIsTab) {
    AppModel& model = makeModel();
    TabModel tab = tabOf(SessionKind::ssh("first"));
    PaneDescriptor second{PaneID::random(), SessionKind::ssh("second")};
    tab.split(tab.panes.front().id, SplitAxis::horizontal, second, false);
    tab.focusedPane.reset();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{tab});
    EXPECT_EQ(model.tabTitle(window->tabs()[0]), "first");

    TabModel empty;
    // A split without children gives a tab with no pane to take a title from.
    empty.layout = LayoutNode::makeSplit(Uuid::random(), SplitAxis::horizontal, {}, {});
    EXPECT_EQ(model.tabTitle(empty), "Tab");
}

TEST_F(Titles, RenamingSchedulesAnAutosaveUnlessTheTabIsUnknown) {
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{shellTab()});
    // Lets an autosave left over from opening the window run, so the flag below reflects the
    // renames alone.
    scheduler.advance(std::chrono::seconds(1));
    model.renameTab(TabID::random(), *window, "x");
    EXPECT_FALSE(model.windows().autosaveScheduled());
    // Unlike an unknown tab, an unknown pane still schedules the autosave.
    model.renamePane(PaneID::random(), "x");
    EXPECT_TRUE(model.windows().autosaveScheduled());
}

} // namespace
} // namespace ravlen::testing
