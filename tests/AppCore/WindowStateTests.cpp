/*
 * Checks the state object behind a window: its tabs, selection, focus, broadcasting, banner, sheet
 * and display flags, with the signals that announce changes. Values such as the selected index and
 * the focused pane are derived from the tabs and the selected identifier, so the tests change
 * those and read the results. Signal spies count notifications to pin down which writes are
 * silent. The last tests cover the texts that identify sheets and inspector panels.
 */
#include "AppCore/WindowState.h"

#include "common/AppTestSupport.h"

#include <QSignalSpy>
#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

namespace ravlen::testing {
namespace {

// Makes a tab with two shells side by side, `first` before `second` in layout order. The order
// matters to the tests that compare pane lists.
TabModel twoPaneTab(PaneID first, PaneID second) {
    PaneDescriptor a{first, SessionKind::localShell()};
    PaneDescriptor b{second, SessionKind::localShell()};
    TabModel tab = TabModel::single(a);
    tab.split(first, SplitAxis::horizontal, b, false);
    return tab;
}

TEST(WindowState, SelectionDefaultsToTheFirstTabAndTheDerivedValuesFollowIt) {
    const PaneID p1 = PaneID::random(), p2 = PaneID::random(), p3 = PaneID::random();
    WindowState window(WindowID::random(),
                       {twoPaneTab(p1, p2), TabModel::single({p3, SessionKind::localShell()})}, std::nullopt,
                       false);
    EXPECT_EQ(window.selectedTabID(), window.tabs()[0].id);
    // Panes come tab by tab, and within a tab in layout order.
    EXPECT_EQ(window.allPanes(), (std::vector<PaneID>{p1, p2, p3}));
    EXPECT_EQ(window.tabIndex(p3), 1u);
    // These are the starting values. The table of signals further down relies on them: writing 76
    // again there is no change.
    EXPECT_EQ(window.trafficLightInset(), 76);
    EXPECT_EQ(window.titleBarHeight(), 0);

    // An identifier of a tab that is gone selects nothing, but broadcasting still reads it.
    const TabID gone = TabID::random();
    window.setSelectedTabID(gone);
    window.setBroadcastTabs({gone});
    EXPECT_EQ(window.selectedIndex(), std::nullopt);
    EXPECT_EQ(window.focusedPane(), std::nullopt);
    EXPECT_TRUE(window.isBroadcasting());

    // With no tabs there is nothing to select by default, and the derived values are null or false
    // instead of failing.
    WindowState empty(WindowID::random(), {}, std::nullopt, false);
    EXPECT_EQ(empty.selectedTabID(), std::nullopt);
    EXPECT_EQ(empty.selectedTab(), nullptr);
    EXPECT_FALSE(empty.isBroadcasting());
}

TEST(WindowState, WritesNotifyOnlyRealChangesExceptTheSheet) {
    const PaneID pane = PaneID::random();
    WindowState window(WindowID::random(), {TabModel::single({pane, SessionKind::localShell()})},
                       std::nullopt, false);
    QSignalSpy tabs(&window, &WindowState::tabsChanged);
    QSignalSpy banner(&window, &WindowState::bannerChanged);
    QSignalSpy sheet(&window, &WindowState::sheetChanged);
    QSignalSpy query(&window, &WindowState::searchQueryChanged);

    // Writing back an equal list is silent, so views need not rebuild.
    window.setTabs(window.tabs());
    EXPECT_EQ(tabs.count(), 0);

    Banner shown = Banner::make(Banner::Style::info, "first");
    window.setBanner(shown);
    Banner sameID = shown;
    sameID.text = "second";
    // Banners are compared by identifier. The new text is stored, but no signal tells of it, so a
    // banner meant to be noticed needs a fresh identifier, as the next write shows.
    window.setBanner(sameID);
    EXPECT_EQ(window.banner()->text, "second");
    window.setBanner(Banner::make(Banner::Style::info, "second"));
    EXPECT_EQ(banner.count(), 2); // the first banner, then the one with a fresh id

    window.setSheet(std::nullopt);
    // The sheet signals on every write, even when no sheet replaces no sheet.
    window.setSheet(std::nullopt);
    EXPECT_EQ(sheet.count(), 2);

    window.setSearchQuery("x");
    window.setSearchQuery("x");
    EXPECT_EQ(query.count(), 1);
}

TEST(WindowState, TheTitleBarShowsOutsideFocusModeWhilePeekingOrWithSeveralTabs) {
    WindowState window(WindowID::random(), {shellTab()}, std::nullopt, false);
    EXPECT_TRUE(window.showsTitleBar());
    window.setFocusMode(true);
    // With one tab, focus mode hides the bar; peeking below brings it back for as long as it
    // lasts.
    EXPECT_FALSE(window.showsTitleBar());
    window.setChromePeek(true);
    EXPECT_TRUE(window.showsTitleBar());
    window.setChromePeek(false);
    // Focus mode is still on and the peek is over, so it is the second tab that brings the bar
    // back.
    window.setTabs({shellTab(), shellTab()});
    EXPECT_TRUE(window.showsTitleBar());
    // Presentation mode wins over the several tabs that would otherwise show the bar.
    window.setPresentationMode(true);
    EXPECT_FALSE(window.showsTitleBar());
}

TEST(SheetKind, IdentifiersNameTheSheetAndItsSubject) {
    const PaneID pane(*Uuid::parse("1A2B3C4D-0000-4000-8000-000000000000"));
    // Pane identifiers enter the text shortened to the first eight digits of the UUID.
    EXPECT_EQ((SheetKind{SheetKind::RenamePane{pane, "x"}}.id()), "rename-pane-1A2B3C4D");
    EXPECT_EQ((SheetKind{SheetKind::SaveWorkspace{}}.id()), "save-workspace");
    EXPECT_EQ((SheetKind{SheetKind::FleetPicker{}}.id()), "fleet");
    // Two programs writing the same text give the same identifier, because the program's name
    // plays no part in it.
    const SheetKind first{SheetKind::ClipboardWrite{"same text", "vim"}};
    const SheetKind second{SheetKind::ClipboardWrite{"same text", "less"}};
    EXPECT_EQ(first.id(), second.id());
    EXPECT_EQ(first.id().rfind("clipboard-", 0), 0u);
    EXPECT_EQ(caseFromText<InspectorKind>("git"), InspectorKind::git);
    // Letter case matters when a text is turned into a panel.
    EXPECT_EQ(caseFromText<InspectorKind>("Git"), std::nullopt);
}

TEST(WindowState, EachFieldNotifiesItsOwnSignalOnlyWhenItsValueChanges) {
    const TabID tab = TabID::random();
    // NaN differs from itself, so a plain comparison takes a repeated write of it for a change.
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    using Write = std::function<void(WindowState&)>;
    struct Case {
        const char* field;
        // A pointer to the signal lets one loop watch a different signal for each row.
        void (WindowState::*signal)();
        Write change; // a write of another value
        Write same;   // then a write of the value just stored
        int expected; // signals for the two writes together
    };
    const Banner banner = Banner::make(Banner::Style::warning, "a");
    // Most rows expect 1: the change is announced and its repetition is not. A row expects 0 when
    // both writes equal the starting value, as with an inset of 76. It expects 2 when the
    // repetition signals too: for the sheet, which does not compare, and for NaN, which does not
    // equal itself. The height row repeats 28 as 28.0 to show that both are one value.
    const Case cases[] = {
        {"selectedTabID", &WindowState::selectedTabIDChanged,
         [&](WindowState& w) { w.setSelectedTabID(tab); }, [&](WindowState& w) { w.setSelectedTabID(tab); },
         1},
        {"sidebarVisible", &WindowState::sidebarVisibleChanged,
         [](WindowState& w) { w.setSidebarVisible(true); }, [](WindowState& w) { w.setSidebarVisible(true); },
         1},
        {"inspector", &WindowState::inspectorChanged,
         [](WindowState& w) { w.setInspector(InspectorKind::git); },
         [](WindowState& w) { w.setInspector(InspectorKind::git); }, 1},
        {"paletteVisible", &WindowState::paletteVisibleChanged,
         [](WindowState& w) { w.setPaletteVisible(true); }, [](WindowState& w) { w.setPaletteVisible(true); },
         1},
        {"searchVisible", &WindowState::searchVisibleChanged,
         [](WindowState& w) { w.setSearchVisible(true); }, [](WindowState& w) { w.setSearchVisible(true); },
         1},
        {"searchRegex", &WindowState::searchRegexChanged, [](WindowState& w) { w.setSearchRegex(true); },
         [](WindowState& w) { w.setSearchRegex(true); }, 1},
        {"searchCaseSensitive", &WindowState::searchCaseSensitiveChanged,
         [](WindowState& w) { w.setSearchCaseSensitive(true); },
         [](WindowState& w) { w.setSearchCaseSensitive(true); }, 1},
        {"searchSummary", &WindowState::searchSummaryChanged,
         [](WindowState& w) { w.setSearchSummary("1 of 3"); },
         [](WindowState& w) { w.setSearchSummary("1 of 3"); }, 1},
        {"focusMode", &WindowState::focusModeChanged, [](WindowState& w) { w.setFocusMode(true); },
         [](WindowState& w) { w.setFocusMode(true); }, 1},
        {"presentationMode", &WindowState::presentationModeChanged,
         [](WindowState& w) { w.setPresentationMode(true); },
         [](WindowState& w) { w.setPresentationMode(true); }, 1},
        {"broadcastTabs", &WindowState::broadcastTabsChanged,
         [&](WindowState& w) { w.setBroadcastTabs({tab}); },
         [&](WindowState& w) { w.setBroadcastTabs({tab}); }, 1},
        {"banner", &WindowState::bannerChanged, [&](WindowState& w) { w.setBanner(banner); },
         [&](WindowState& w) { w.setBanner(banner); }, 1},
        {"no banner over none", &WindowState::bannerChanged,
         [](WindowState& w) { w.setBanner(std::nullopt); }, [](WindowState& w) { w.setBanner(std::nullopt); },
         0},
        {"sheet", &WindowState::sheetChanged,
         [](WindowState& w) { w.setSheet(SheetKind{SheetKind::FleetPicker{}}); },
         [](WindowState& w) { w.setSheet(SheetKind{SheetKind::FleetPicker{}}); }, 2},
        {"isQuickTerminal", &WindowState::isQuickTerminalChanged,
         [](WindowState& w) { w.setIsQuickTerminal(true); },
         [](WindowState& w) { w.setIsQuickTerminal(true); }, 1},
        {"isFullScreen", &WindowState::isFullScreenChanged, [](WindowState& w) { w.setIsFullScreen(true); },
         [](WindowState& w) { w.setIsFullScreen(true); }, 1},
        {"titleBarHeight", &WindowState::titleBarHeightChanged,
         [](WindowState& w) { w.setTitleBarHeight(28); }, [](WindowState& w) { w.setTitleBarHeight(28.0); },
         1},
        {"titleBarHeight to and from NaN", &WindowState::titleBarHeightChanged,
         [&](WindowState& w) { w.setTitleBarHeight(notANumber); },
         [&](WindowState& w) { w.setTitleBarHeight(notANumber); }, 2},
        {"trafficLightInset", &WindowState::trafficLightInsetChanged,
         [](WindowState& w) { w.setTrafficLightInset(80); },
         [](WindowState& w) { w.setTrafficLightInset(80); }, 1},
        {"trafficLightInset at its first value", &WindowState::trafficLightInsetChanged,
         [](WindowState& w) { w.setTrafficLightInset(76); },
         [](WindowState& w) { w.setTrafficLightInset(76); }, 0},
        {"chromePeek", &WindowState::chromePeekChanged, [](WindowState& w) { w.setChromePeek(true); },
         [](WindowState& w) { w.setChromePeek(true); }, 1},
        {"workspaceFullScreen", &WindowState::workspaceFullScreenChanged,
         [](WindowState& w) {
             // The record is built anew for both writes, so the silent second one shows a
             // comparison by content.
             w.setWorkspaceFullScreen(WorkspaceFullScreenRestore{true, false, false});
         },
         [](WindowState& w) {
             w.setWorkspaceFullScreen(WorkspaceFullScreenRestore{true, false, false});
         },
         1},
        {"workspaceFullScreen none over none", &WindowState::workspaceFullScreenChanged,
         [](WindowState& w) { w.setWorkspaceFullScreen(std::nullopt); },
         [](WindowState& w) { w.setWorkspaceFullScreen(std::nullopt); }, 0},
        {"tabs", &WindowState::tabsChanged, [](WindowState& w) { w.setTabs({}); },
         [](WindowState& w) { w.setTabs({}); }, 1},
    };
    for (const Case& item : cases) {
        // A fresh window for each row, so that no earlier write changes the starting value the
        // counts depend on.
        WindowState window(WindowID::random(), {shellTab()}, std::nullopt, false);
        QSignalSpy spy(&window, item.signal);
        // Watches a signal that none of the rows should raise, to catch a setter that announces
        // the wrong field.
        QSignalSpy others(&window, &WindowState::screenSlotChanged);
        item.change(window);
        item.same(window);
        EXPECT_EQ(spy.count(), item.expected) << item.field;
        EXPECT_EQ(others.count(), 0) << item.field;
    }

    // A record differing in one flag is a change; a number after NaN too.
    WindowState window(WindowID::random(), {}, std::nullopt, false);
    QSignalSpy restore(&window, &WindowState::workspaceFullScreenChanged);
    QSignalSpy height(&window, &WindowState::titleBarHeightChanged);
    // None to a record is the first signal, and the flag that differs in the next record gives the
    // second.
    window.setWorkspaceFullScreen(WorkspaceFullScreenRestore{true, true, true});
    window.setWorkspaceFullScreen(WorkspaceFullScreenRestore{true, true, false});
    window.setTitleBarHeight(notANumber);
    // The height went from 0 to NaN and now back to 0; both steps count, so NaN does not block
    // later writes.
    window.setTitleBarHeight(0);
    EXPECT_EQ(restore.count(), 2);
    EXPECT_EQ(height.count(), 2);
}

TEST(WindowState, EachPaneIsFoundInItsTabAfterTabsAreAppendedOrReplaced) {
    const PaneID p1 = PaneID::random(), p2 = PaneID::random(), p3 = PaneID::random(), p4 = PaneID::random();
    WindowState window(WindowID::random(), {twoPaneTab(p1, p2)}, std::nullopt, false);
    // Asking here makes the window build its pane index, so the append that follows meets an index
    // already in place.
    EXPECT_EQ(window.tabIndex(p2), 0u);
    // Appended after the index was made: the new panes are found, and a pane held twice answers for
    // its first tab, as before.
    window.appendTabs({TabModel::single({p3, SessionKind::localShell()}), twoPaneTab(p2, p4)});
    // The tabs now hold p1 and p2, then p3, then p2 and p4. That puts p3 at 1 and p4 at 2, while
    // p2 stays at 0.
    EXPECT_EQ(window.tabIndex(p3), 1u);
    EXPECT_EQ(window.tabIndex(p4), 2u);
    EXPECT_EQ(window.tabIndex(p2), 0u);
    // Appended before any question, then replaced: the index follows the tabs as they are.
    window.appendTabs({TabModel::single({PaneID::random(), SessionKind::localShell()})});
    window.setTabs({TabModel::single({p4, SessionKind::localShell()})});
    // The replacement leaves one tab, so p4 moves from 2 to 0 and p1 is no longer found. An index
    // kept from before would still give the old places.
    EXPECT_EQ(window.tabIndex(p4), 0u);
    EXPECT_EQ(window.tabIndex(p1), std::nullopt);
}

TEST(WindowState, SelectionAndFocusFollowTheSelectedTab) {
    const PaneID p1 = PaneID::random(), p2 = PaneID::random(), p3 = PaneID::random();
    TabModel first = twoPaneTab(p1, p2);
    // Focus is put on the second pane so that the later check cannot pass by falling back to the
    // first.
    first.focusedPane = p2;
    const TabModel second = TabModel::single({p3, SessionKind::localShell()});
    WindowState window(WindowID::random(), {first, second}, second.id, false);
    EXPECT_EQ(window.selectedIndex(), 1u);
    EXPECT_EQ(window.selectedTab()->id, second.id);
    EXPECT_EQ(window.focusedPane(), p3);
    EXPECT_FALSE(window.isBroadcasting());
    window.setBroadcastTabs({first.id});
    // A broadcasting tab in the background does not make the window broadcast. The selected tab
    // must be in the set, which selecting the first tab below brings about.
    EXPECT_FALSE(window.isBroadcasting());
    window.setSelectedTabID(first.id);
    EXPECT_TRUE(window.isBroadcasting());
    EXPECT_EQ(window.focusedPane(), p2);
    EXPECT_EQ(window.tabIndex(p1), 0u);
    EXPECT_EQ(window.tabIndex(PaneID::random()), std::nullopt);
    // Clearing the selection is allowed and does not fall back to the first tab, unlike leaving it
    // out when the window is made.
    window.setSelectedTabID(std::nullopt);
    EXPECT_EQ(window.selectedIndex(), std::nullopt);
    EXPECT_FALSE(window.isBroadcasting());
}

TEST(SheetKind, EverySheetHasItsIdentifierText) {
    // One fixed UUID serves all the subjects, so the expected texts can be written out.
    const Uuid uuid = *Uuid::parse("0F1E2D3C-4B5A-4697-8877-665544332211");
    const std::string text = "0F1E2D3C-4B5A-4697-8877-665544332211";
    const PaneID pane(uuid);
    const TabID tab(uuid);
    PasteRequest paste;
    paste.id = uuid;
    SnippetRun run;
    run.id = uuid;
    HostDraft draft;
    draft.id = uuid;
    CommandConfirmation confirmation;
    confirmation.id = uuid;
    struct Case {
        SheetKind sheet;
        std::string expected;
    };
    // Requests with an identifier of their own use the full UUID, while panes and tabs use its
    // first eight digits; sheets without a subject have a fixed word. The clipboard row computes
    // its hash at run time because the value of std::hash depends on the standard library.
    const Case cases[] = {
        {{SheetKind::PasteConfirmation{paste}}, "paste-" + text},
        {{SheetKind::RenamePane{pane, "title"}}, "rename-pane-0F1E2D3C"},
        {{SheetKind::RenameTab{tab, "title"}}, "rename-tab-0F1E2D3C"},
        {{SheetKind::Snippet{run}}, "snippet-" + text},
        {{SheetKind::HostEditor{draft}}, "host-" + text},
        {{SheetKind::BroadcastConfirm{tab}}, "broadcast-tab-0F1E2D3C"},
        {{SheetKind::CommandConfirm{confirmation}}, "command-" + text},
        {{SheetKind::ClipboardWrite{"text", "vim"}},
         "clipboard-" + std::to_string(std::hash<std::string>{}("text"))},
        {{SheetKind::SaveWorkspace{}}, "save-workspace"},
        {{SheetKind::FleetPicker{}}, "fleet"},
    };
    for (const Case& item : cases)
        EXPECT_EQ(item.sheet.id(), item.expected) << item.expected;
    // Index 7 is the clipboard row above, so inserting a row before it means changing this number.
    // Another text must give another identifier.
    EXPECT_NE((SheetKind{SheetKind::ClipboardWrite{"other", "vim"}}.id()), cases[7].sheet.id());
    // A fresh request is a fresh sheet.
    EXPECT_NE((SheetKind{SheetKind::Snippet{SnippetRun{}}}.id()),
              (SheetKind{SheetKind::Snippet{SnippetRun{}}}.id()));
}

TEST(InspectorKind, ListsItsFourPanelsByTextInOrder) {
    const std::array<InspectorKind, 4> expected{InspectorKind::assistant, InspectorKind::git,
                                                InspectorKind::hosts, InspectorKind::snippets};
    // The order is part of the check, since a list of panels built from these cases would follow
    // it.
    EXPECT_EQ(allCases<InspectorKind>(), expected);
    // Text and case must convert back and forth without loss.
    for (const InspectorKind kind : expected)
        EXPECT_EQ(caseFromText<InspectorKind>(caseText(kind)), kind) << caseText(kind);
    EXPECT_EQ(caseText(InspectorKind::snippets), "snippets");
    // The match is exact: a missing letter, a trailing space or capitals give no panel.
    for (const char* text : {"", "snippet", "hosts ", "HOSTS"})
        EXPECT_EQ(caseFromText<InspectorKind>(text), std::nullopt) << text;
}

} // namespace
} // namespace ravlen::testing
