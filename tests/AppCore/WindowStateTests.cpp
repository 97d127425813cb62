#include "AppCore/WindowState.h"

#include "AppTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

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
    EXPECT_EQ(window.allPanes(), (std::vector<PaneID>{p1, p2, p3}));
    EXPECT_EQ(window.tabIndex(p3), 1u);
    EXPECT_EQ(window.trafficLightInset(), 76);
    EXPECT_EQ(window.titleBarHeight(), 0);

    // An identifier of a tab that is gone selects nothing, but broadcasting still reads it.
    const TabID gone = TabID::random();
    window.setSelectedTabID(gone);
    window.setBroadcastTabs({gone});
    EXPECT_EQ(window.selectedIndex(), std::nullopt);
    EXPECT_EQ(window.focusedPane(), std::nullopt);
    EXPECT_TRUE(window.isBroadcasting());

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

    window.setTabs(window.tabs());
    EXPECT_EQ(tabs.count(), 0);

    Banner shown = Banner::make(Banner::Style::info, "first");
    window.setBanner(shown);
    Banner sameID = shown;
    sameID.text = "second";
    window.setBanner(sameID);
    EXPECT_EQ(window.banner()->text, "second");
    window.setBanner(Banner::make(Banner::Style::info, "second"));
    EXPECT_EQ(banner.count(), 2); // the first banner, then the one with a fresh id

    window.setSheet(std::nullopt);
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
    EXPECT_FALSE(window.showsTitleBar());
    window.setChromePeek(true);
    EXPECT_TRUE(window.showsTitleBar());
    window.setChromePeek(false);
    window.setTabs({shellTab(), shellTab()});
    EXPECT_TRUE(window.showsTitleBar());
    window.setPresentationMode(true);
    EXPECT_FALSE(window.showsTitleBar());
}

TEST(SheetKind, IdentifiersNameTheSheetAndItsSubject) {
    const PaneID pane(*Uuid::parse("1A2B3C4D-0000-4000-8000-000000000000"));
    EXPECT_EQ((SheetKind{SheetKind::RenamePane{pane, "x"}}.id()), "rename-pane-1A2B3C4D");
    EXPECT_EQ((SheetKind{SheetKind::SaveWorkspace{}}.id()), "save-workspace");
    EXPECT_EQ((SheetKind{SheetKind::FleetPicker{}}.id()), "fleet");
    const SheetKind first{SheetKind::ClipboardWrite{"same text", "vim"}};
    const SheetKind second{SheetKind::ClipboardWrite{"same text", "less"}};
    EXPECT_EQ(first.id(), second.id());
    EXPECT_EQ(first.id().rfind("clipboard-", 0), 0u);
    EXPECT_EQ(caseFromText<InspectorKind>("git"), InspectorKind::git);
    EXPECT_EQ(caseFromText<InspectorKind>("Git"), std::nullopt);
}

} // namespace
} // namespace ravlen::testing
