/*
 * Performs application actions on a model and checks what they leave behind in the windows, the
 * settings and the menu items. An action performed without a window goes to the active window, or
 * works on the application's settings, or opens a window if it is one of the few that may. The
 * fixture's controllers, screens and active flag stand in for the desktop, so the tests set key,
 * main and full-screen states by hand and pass on platform changes themselves. Tables of cases
 * either share one model, with the settings rewritten for each case, or make a new model per case.
 * Tests that open windows terminate the model's sessions when they are done.
 */
#include "common/AppTestSupport.h"

#include "AppCore/ActionState.h"

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

class Dispatch : public ::testing::Test, public ModelFixture {};

// A quick terminal whose window is either shown or not.
struct ShowingQuickTerminal final : QuickTerminal {
    WindowState* state() const override { return nullptr; }
    WindowController* window() const override { return nullptr; }
    // Each call is counted, even when the terminal is visible already. A repeated show would not
    // be noticeable from `visible` alone.
    void show() override {
        ++shows;
        visible = true;
    }
    bool isVisible() const override { return visible; }
    void hide() override {
        ++hides;
        visible = false;
    }
    void updateHotKey() override {}
    void unregisterHotKey() override {}
    void applyAppearance() override {}
    void screensChanged() override {}
    void tabsDidEmpty() override {}
    bool visible = false;
    int shows = 0;
    int hides = 0;
};

// Actions that need a window are dropped when there is none. Those that may open one stop there:
// splitDown leaves a window with one pane, not two.
TEST_F(Dispatch, WithoutAWindowOnlyNewTabAndTheSplitsOpenOneAndApplicationActionsStillWork) {
    struct Case {
        AppAction action;
        std::size_t windowsAfter;
    };
    const Case cases[] = {
        {AppAction::find, 0},      {AppAction::closePane, 0},  {AppAction::tab1, 0},
        {AppAction::splitDown, 1}, {AppAction::splitRight, 1}, {AppAction::newTab, 1},
        {AppAction::newWindow, 1},
    };
    for (const Case& each : cases) {
        // A new model for each case, so the window count starts from 0 and is not carried over
        // from the case before.
        AppModel& model = makeModel();
        model.perform(each.action);
        ASSERT_EQ(model.windows().list().size(), each.windowsAfter) << caseText(each.action);
        if (each.windowsAfter == 1) {
            // The action itself is not carried out in the new window: one tab of one pane.
            const WindowState& window = *model.windows().list().front();
            ASSERT_EQ(window.tabs().size(), 1u) << caseText(each.action);
            EXPECT_EQ(window.tabs().front().panes.size(), 1u) << caseText(each.action);
            EXPECT_FALSE(window.searchVisible());
        }
        // The window opened by this case has a session, which is ended before the next model is
        // made.
        model.terminateAllSessions();
    }

    AppModel& model = makeModel();
    // These two change settings only, so they must work without a window and must not open one.
    model.perform(AppAction::fontBigger);
    model.perform(AppAction::togglePrivateMode);
    EXPECT_EQ(model.state().settings().fontSize, AppSettings().fontSize + 1);
    EXPECT_TRUE(model.state().settings().privateMode);
    EXPECT_TRUE(model.windows().list().empty());
}

// A step is 1 point and the result is clamped, not refused: 71.5 + 1 = 72.5 becomes 72, and 6.5 -
// 1 = 5.5 becomes 6. Resetting ignores the size before and gives 13.
TEST_F(Dispatch, FontSizeStaysBetweenSixAndSeventyTwo) {
    struct Case {
        double before;
        AppAction action;
        double after;
    };
    const Case cases[] = {
        {72, AppAction::fontBigger, 72}, {71.5, AppAction::fontBigger, 72}, {6.5, AppAction::fontSmaller, 6},
        {6, AppAction::fontSmaller, 6},  {13, AppAction::fontSmaller, 12},  {30, AppAction::fontReset, 13},
    };
    AppModel& model = makeModel();
    for (const Case& each : cases) {
        AppSettings settings = model.state().settings();
        settings.fontSize = each.before;
        model.state().setSettings(settings);
        model.perform(each.action);
        EXPECT_EQ(model.state().settings().fontSize, each.after)
            << each.before << " " << caseText(each.action);
    }
}

// The first two toggles are compared with the settings read beforehand, so they hold for either
// default. The density checks do rely on starting from compact.
TEST_F(Dispatch, SettingsTogglesInvertTheirFieldAndTickTheirMenuItem) {
    AppModel& model = makeModel();
    const AppSettings before = model.state().settings();
    model.perform(AppAction::toggleStatusBar);
    model.perform(AppAction::togglePaneHeaders);
    model.perform(AppAction::toggleDensity);
    EXPECT_EQ(model.state().settings().showStatusBar, !before.showStatusBar);
    EXPECT_EQ(model.state().settings().showPaneHeaders, !before.showPaneHeaders);
    EXPECT_EQ(model.state().settings().density, ChromeDensity::expanded);
    EXPECT_EQ(ActionState::menuItem(AppAction::toggleStatusBar, &model).checked, !before.showStatusBar);
    // The tick on the density item stands for expanded, the state after one toggle.
    EXPECT_EQ(ActionState::menuItem(AppAction::toggleDensity, &model).checked, true);
    model.perform(AppAction::toggleDensity);
    EXPECT_EQ(model.state().settings().density, ChromeDensity::compact);
}

// Focus mode is on before presentation mode starts, yet leaving presentation mode switches it off
// as well: the earlier state is not restored.
TEST_F(Dispatch, PresentationModeCarriesFocusModeWithItAndFocusModeEndsThePeek) {
    AppModel& model = makeModel();
    WindowState& window = *model.windows().openWindow();
    window.setFocusMode(true);
    window.setChromePeek(true);
    model.perform(AppAction::presentationMode, &window);
    EXPECT_TRUE(window.presentationMode());
    EXPECT_TRUE(window.focusMode());
    model.perform(AppAction::presentationMode, &window);
    EXPECT_FALSE(window.focusMode());

    // Focus mode is off at this point, so the action turns it on; entering it has to end the peek.
    model.perform(AppAction::focusMode, &window);
    EXPECT_TRUE(window.focusMode());
    EXPECT_FALSE(window.chromePeek());
    model.terminateAllSessions();
}

// Entering hides the window's focus and presentation modes, shows the sidebar and remembers what
// to put back. A window that was full screen already stays so on leaving; one that was not goes
// from false to true and back to false.
TEST_F(Dispatch, TheFullScreenWorkspaceTogglesThePlatformFullScreenOnlyWhenItWasNotAlreadyOn) {
    struct Case {
        bool alreadyFullScreen;
        bool fullScreenInside;
        bool fullScreenAfter;
    };
    const Case cases[] = {{false, true, false}, {true, true, true}};
    for (const Case& each : cases) {
        AppModel& model = makeModel();
        WindowState& window = *model.windows().openWindow();
        RecordingController& controller = *controllers.back();
        // The controller plays the platform and the window keeps its own flag. Both are set, so
        // that they agree before the action looks at them.
        controller.fullScreen = each.alreadyFullScreen;
        window.setIsFullScreen(each.alreadyFullScreen);
        window.setFocusMode(true);
        window.setPresentationMode(true);

        model.perform(AppAction::workspaceFullScreen, &window);
        EXPECT_EQ(controller.fullScreen, each.fullScreenInside) << each.alreadyFullScreen;
        // The controller only records the new state, so the test passes it on to the window as the
        // platform would.
        window.setIsFullScreen(controller.fullScreen);
        // The record holds the hidden sidebar, the focus mode that was on, and whether full screen
        // was on before. These are the values checked after leaving.
        EXPECT_EQ(window.workspaceFullScreen(),
                  (WorkspaceFullScreenRestore{false, true, each.alreadyFullScreen}));
        EXPECT_TRUE(window.sidebarVisible());
        EXPECT_FALSE(window.focusMode());
        EXPECT_FALSE(window.presentationMode());
        EXPECT_TRUE(ActionState::isActive(AppAction::workspaceFullScreen, window));

        // The same action leaves the mode: it puts the sidebar and focus mode back and clears the
        // record.
        model.perform(AppAction::workspaceFullScreen, &window);
        EXPECT_EQ(controller.fullScreen, each.fullScreenAfter) << each.alreadyFullScreen;
        EXPECT_EQ(window.workspaceFullScreen(), std::nullopt);
        EXPECT_FALSE(window.sidebarVisible());
        EXPECT_TRUE(window.focusMode());
        model.terminateAllSessions();
    }
}

// Here the platform's full screen ends without the action being performed, as when the user leaves
// it through the window manager.
TEST_F(Dispatch, LeavingThePlatformFullScreenEndsTheWorkspaceMode) {
    AppModel& model = makeModel();
    WindowState& window = *model.windows().openWindow();
    model.perform(AppAction::workspaceFullScreen, &window);
    ASSERT_TRUE(controllers.back()->fullScreen);
    // The window's flag is updated first and the model told second. The model must then drop the
    // record and hide the sidebar again.
    window.setIsFullScreen(false);
    model.windowDidLeaveFullScreen(window);
    EXPECT_EQ(window.workspaceFullScreen(), std::nullopt);
    EXPECT_FALSE(window.sidebarVisible());
    model.terminateAllSessions();
}

// A window has one inspector at most. Opening the assistant replaces git directly, and performing
// the action of the inspector that is showing closes it.
TEST_F(Dispatch, InspectorsToggleAndReplaceEachOther) {
    AppModel& model = makeModel();
    WindowState& window = *model.windows().openWindow();
    model.perform(AppAction::toggleGit, &window);
    EXPECT_EQ(window.inspector(), InspectorKind::git);
    model.perform(AppAction::toggleAssistant, &window);
    EXPECT_EQ(window.inspector(), InspectorKind::assistant);
    EXPECT_TRUE(ActionState::isActive(AppAction::toggleAssistant, window));
    EXPECT_FALSE(ActionState::isActive(AppAction::toggleGit, window));
    model.perform(AppAction::toggleAssistant, &window);
    EXPECT_EQ(window.inspector(), std::nullopt);
    model.terminateAllSessions();
}

TEST_F(Dispatch, SheetsAndBarsOpenInTheWindow) {
    AppModel& model = makeModel();
    WindowState& window = *model.windows().openWindow();
    model.perform(AppAction::renamePane, &window);
    ASSERT_TRUE(window.sheet());
    const auto* rename = std::get_if<SheetKind::RenamePane>(&window.sheet()->value);
    ASSERT_NE(rename, nullptr);
    // The sheet carries the pane's id and its present title, so the dialog can start from the
    // current name.
    EXPECT_EQ(rename->pane, firstPane(window));
    EXPECT_EQ(rename->current, model.paneTitle(firstPane(window)));

    // The rename sheet is still open; the new sheet takes its place without being refused or
    // queued.
    model.perform(AppAction::saveWorkspace, &window);
    EXPECT_TRUE(std::holds_alternative<SheetKind::SaveWorkspace>(window.sheet()->value));

    model.perform(AppAction::find, &window);
    model.perform(AppAction::find, &window);
    EXPECT_TRUE(window.searchVisible()); // find never hides the bar
    model.perform(AppAction::commandPalette, &window);
    EXPECT_TRUE(window.paletteVisible());
    model.terminateAllSessions();
}

// With the hot key off, toggling always shows, even if the terminal is visible: two toggles give 2
// shows and 0 hides. With it on, the next toggle hides and the one after brings the shows to 3.
TEST_F(Dispatch, TheQuickTerminalToggleHidesOnlyWhileItsHotKeyIsOn) {
    AppModel& model = makeModel();
    auto owned = std::make_unique<ShowingQuickTerminal>();
    // Moving the unique_ptr hands over ownership but does not move the object, so this reference
    // stays good while the model keeps the terminal.
    ShowingQuickTerminal& quick = *owned;
    model.setQuickTerminal(std::move(owned));

    model.perform(AppAction::toggleQuickTerminal);
    model.perform(AppAction::toggleQuickTerminal);
    EXPECT_EQ(quick.shows, 2);
    EXPECT_EQ(quick.hides, 0);

    AppSettings settings = model.state().settings();
    settings.quickTerminalEnabled = true;
    model.state().setSettings(settings);
    model.perform(AppAction::toggleQuickTerminal);
    EXPECT_EQ(quick.hides, 1);
    model.perform(AppAction::toggleQuickTerminal);
    EXPECT_EQ(quick.shows, 3);
}

TEST_F(Dispatch, SearchSummariesNameInvalidPatternsCountToAThousandAndClearWithTheQuery) {
    AppModel& model = makeModel();
    WindowState& window = *model.windows().openWindow();
    TerminalSession* session = model.panes().session(firstPane(window));
    std::string output;
    // 1200 matching lines go past the limit of 1000, so the summary has to show the capped form.
    // The text "a(" is also an unclosed group, which makes it invalid as a regular expression but
    // findable as plain text.
    for (int line = 0; line < 1200; ++line)
        output += "match a( here\r\n";
    // The screen below the matches holds none, so the next match wraps around to the first.
    for (int line = 0; line < 100; ++line)
        output += "-\r\n";
    // Fed straight into the terminal, so the output is there at once and does not depend on the
    // pane's program.
    session->terminal()->feed(output);

    struct Case {
        std::string query;
        bool regex;
        std::string summary;
    };
    // The order matters for the last case: it follows a search that left "No results", so the
    // empty query has to clear that text.
    const Case cases[] = {
        {"a(", true, "Invalid regular expression"},
        {"a(", false, "1/1000+"},
        {"nothing like this", false, "No results"},
        {"", false, ""},
    };
    for (const Case& each : cases) {
        window.setSearchQuery(each.query);
        window.setSearchRegex(each.regex);
        model.perform(AppAction::findNext, &window);
        EXPECT_EQ(window.searchSummary(), each.summary) << each.query << " regex " << each.regex;
    }

    window.setSearchQuery("nothing like this");
    // A pane without a match is left out of the list instead of being listed with 0.
    EXPECT_TRUE(model.searchCounts(window).empty());
    window.setSearchQuery("here");
    const auto counts = model.searchCounts(window);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts.front().pane, firstPane(window));
    // The count stops at 1000 although 1200 lines match; unlike the summary, it has no "+" to show
    // that there are more.
    EXPECT_EQ(counts.front().count, 1000);
    window.setSearchQuery("a(");
    window.setSearchRegex(true);
    // An invalid pattern gives an empty list here. Only the summary tells it apart from a search
    // without results.
    EXPECT_TRUE(model.searchCounts(window).empty());
    model.terminateAllSessions();
}

// Storing an item sorts the known ones into the candidates' order and puts unknown names at the
// end: "bogus", "splitDown" plus find becomes "splitDown", "find", "bogus". Hiding find removes
// both of its entries and still keeps "bogus".
TEST_F(Dispatch, TheToolbarKeepsCandidateOrderAndStrangersLast) {
    struct Case {
        std::vector<std::string> stored;
        AppAction action;
        bool shown;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {{"splitDown", "commandPalette"}, AppAction::find, true, {"splitDown", "commandPalette", "find"}},
        {{"bogus", "splitDown"}, AppAction::find, true, {"splitDown", "find", "bogus"}},
        {{"find", "splitDown", "find", "bogus"}, AppAction::find, false, {"splitDown", "bogus"}},
    };
    AppModel& model = makeModel();
    for (const Case& each : cases) {
        AppSettings settings = model.state().settings();
        settings.toolbarItems = each.stored;
        model.state().setSettings(settings);
        model.state().setToolbar(each.action, each.shown);
        EXPECT_EQ(model.state().settings().toolbarItems, each.after) << each.stored.size();
    }

    AppSettings settings = model.state().settings();
    settings.toolbarItems = {"newTab", "bogus", "find", "find", "zoomPane"};
    model.state().setSettings(settings);
    // Reading is stricter about names than storing but does not remove duplicates: both finds
    // remain, "bogus" is dropped, and so is newTab, although it is a real action.
    EXPECT_EQ(model.state().toolbarActions(),
              (std::vector<AppAction>{AppAction::find, AppAction::find, AppAction::zoomPane}));
}

// The splits are disabled in the menu without a window, even though performing one then opens a
// window. The menu and the dispatch are checked separately for that reason.
TEST_F(Dispatch, MenuItemsAreEnabledByTheWindowTheyWouldActOn) {
    AppModel& model = makeModel();
    // Without a model the item is disabled and has no tick state at all, which differs from being
    // unticked.
    EXPECT_EQ(ActionState::menuItem(AppAction::newTab, nullptr),
              (ActionState::MenuItemState{false, std::nullopt}));

    struct Case {
        AppAction action;
        bool enabledWithout;
        bool enabledWithOne;
        bool enabledWithTwo;
    };
    const Case cases[] = {
        {AppAction::newTab, true, true, true},
        {AppAction::splitRight, false, true, true},
        {AppAction::splitDown, false, true, true},
        {AppAction::find, false, true, true},
        {AppAction::newWindow, true, true, true},
        {AppAction::mergeAllWindows, false, false, true},
        {AppAction::detachTab, false, false, false},
        {AppAction::movePaneToNewTab, false, false, false},
        {AppAction::moveWindowToNextScreen, false, false, false},
        {AppAction::workspaceFullScreen, false, true, true},
        {AppAction::toggleSidebar, false, true, true},
    };
    // The model is kept across the rounds and one window is added from the second round on, so the
    // number of open windows equals windowCount.
    for (int windowCount = 0; windowCount <= 2; ++windowCount) {
        if (windowCount > 0)
            model.windows().openWindow();
        for (const Case& each : cases) {
            const bool expected = windowCount == 0   ? each.enabledWithout
                                  : windowCount == 1 ? each.enabledWithOne
                                                     : each.enabledWithTwo;
            EXPECT_EQ(ActionState::menuItem(each.action, &model).enabled, expected)
                << caseText(each.action) << " with " << windowCount << " windows";
        }
    }
    // Merging is enabled with two windows even when neither has the keyboard.
    for (RecordingController* controller : controllers)
        controller->key = controller->main = false;
    EXPECT_TRUE(ActionState::menuItem(AppAction::mergeAllWindows, &model).enabled);

    // The same item was disabled in every round above. Giving the desktop a second screen is
    // enough to enable it.
    screens = {ScreenDescriptor(1, "A", Rect{0, 0, 100, 100}, Rect{0, 0, 100, 100}, 1, true),
               ScreenDescriptor(2, "B", Rect{100, 0, 100, 100}, Rect{100, 0, 100, 100}, 1, false)};
    EXPECT_TRUE(ActionState::menuItem(AppAction::moveWindowToNextScreen, &model).enabled);
    model.terminateAllSessions();
}

// The states are added one at a time, from the weakest claim to the strongest, so each check shows
// one rule overriding the one before.
TEST_F(Dispatch, TheActiveWindowIsTheKeyOneThenTheMainOneThenTheLast) {
    AppModel& model = makeModel();
    EXPECT_EQ(model.windows().activeWindowState(), nullptr);
    WindowState* first = model.windows().openWindow();
    WindowState* second = model.windows().openWindow();
    // Neither window is key or main yet, so the one opened last wins.
    EXPECT_EQ(model.windows().activeWindowState(), second);
    controllers[0]->main = true;
    EXPECT_EQ(model.windows().activeWindowState(), first);
    controllers[1]->key = true;
    // The key window is set up together with an active application. The first window is still
    // main, so this shows that key comes before main.
    appActive = true;
    EXPECT_EQ(model.windows().activeWindowState(), second);
    // No window is passed, so the action has to find the active one itself; the other window's
    // sidebar must stay hidden.
    model.perform(AppAction::toggleSidebar);
    EXPECT_TRUE(second->sidebarVisible());
    EXPECT_FALSE(first->sidebarVisible());
    model.terminateAllSessions();
}

} // namespace
} // namespace ravlen::testing
