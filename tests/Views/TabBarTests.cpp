// The tab strip of a real window: its height, the room it leaves for the window buttons, the sidebar
// button, the toolbar and its menu, the private badge, scrolling to the selected tab, the sliding
// selection plate, and widgets kept across updates.

#include "KitTestSupport.h"
#include "TabBarTestSupport.h"

#include "Views/Kit/IconButton.h"
#include "Views/Kit/SnapshotScale.h"
#include "Views/Kit/WindowChrome.h"
#include "Views/TabBar/CapsuleLabel.h"
#include "Views/TabBar/ToolbarRow.h"
#include "Views/Window/WindowButtons.h"
#include "common/CaseTable.h"

#include <QAbstractAnimation>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>

#include <gtest/gtest.h>

#include <memory>

namespace ravlen {
namespace {

using testing::StripFixture;

// Drives the tab strip of a real window through the model, the window state and the settings, then
// reads back geometry, visibility and stored values. Changes reach the widgets through coalesced
// refreshes, so a test calls settle before it checks a final state; settle also ends slides and
// transitions. Tests that look at a movement under way call processEvents alone, which lets the
// refresh run without finishing the animation. buttonNames lists the toolbar's object names in the
// row's order, for comparison with the names stored in the settings.
std::vector<std::string> buttonNames(const ToolbarRow& toolbar) {
    std::vector<std::string> names;
    for (const IconButton* button : toolbar.buttons()) {
        names.push_back(button->objectName().toStdString());
    }
    return names;
}

// The strip is 38 high when compact and 52 when expanded, unless a measured title bar height
// replaces that; a measure of 0 counts as none. The tab height follows the density alone, so it
// stays 38 in an expanded window measured at 28.
TEST(TabStrip, HeightFollowsTheWindowKindTheMeasuredHeightAndTheDensity) {
    struct Case {
        std::string name;
        bool quickTerminal;
        bool fullScreen;
        double measured;
        ChromeDensity density;
        int strip;
        int tab;
    };
    const std::vector<Case> cases{
        {"not measured, compact", false, false, 0, ChromeDensity::compact, 38, 26},
        {"not measured, expanded", false, false, 0, ChromeDensity::expanded, 52, 38},
        {"measured 28, compact", false, false, 28, ChromeDensity::compact, 28, 26},
        {"measured 28, expanded", false, false, 28, ChromeDensity::expanded, 28, 38},
        {"quick terminal ignores the measure", true, false, 28, ChromeDensity::compact, 38, 26},
        {"quick terminal, expanded", true, false, 28, ChromeDensity::expanded, 52, 38},
        {"full screen ignores the measure", false, true, 28, ChromeDensity::compact, 38, 26},
        {"full screen, expanded", false, true, 28, ChromeDensity::expanded, 52, 38},
    };
    test::forEachCase(cases, [](const Case& testCase) {
        // A new window for each case keeps the flags and the measure of one case out of the next.
        StripFixture fixture;
        WindowState& state = fixture.openTabs();
        fixture.changeSettings([&](AppSettings& settings) { settings.density = testCase.density; });
        state.setIsQuickTerminal(testCase.quickTerminal);
        state.setIsFullScreen(testCase.fullScreen);
        // The measure is also set for the quick terminal and for full screen, so those cases show
        // that it is ignored and not merely absent.
        state.setTitleBarHeight(testCase.measured);
        StripFixture::settle(state);
        TabBarView& bar = StripFixture::barOf(state);
        // The root's computed row height and the bar's real height are checked separately, because
        // the layout has to carry the one over to the other.
        EXPECT_EQ(StripFixture::rootOf(state).titleRowHeight(), testCase.strip);
        EXPECT_EQ(bar.height(), testCase.strip);
        EXPECT_EQ(StripFixture::itemOf(state, 0).height(), testCase.tab);
    });
}

// Follows one window through three states: normal, full screen and quick terminal. In the first,
// the strip's right end is pushed in by the button room; in the other two that room is 0.
TEST(TabStrip, LeavesRoomAtTheRightForTheWindowButtonsExceptInFullScreenAndTheQuickTerminal) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs();
    TabBarView& bar = StripFixture::barOf(state);
    RavWindow& window = StripFixture::windowOf(state);
    // The room grows with the block it keeps free, menu button included, when the window is measured.
    window.buttons()->setMenuButton(new IconButton);
    window.resize(window.width() + 40, window.height());
    StripFixture::settle(state);

    // The inset is fractional while the layout works in whole points, hence the rounding before
    // the comparison with buttonRoom.
    const int room = static_cast<int>(std::lround(state.trafficLightInset()));
    EXPECT_GT(room, window.buttons()->width());
    EXPECT_EQ(bar.buttonRoom(), room);
    const QRect toolbar = bar.layoutResult().toolbar;
    // QRect::right() is the last column inside the rectangle, so 1 is added to get the edge where
    // the next thing may begin. From the bar's width the room, the right margin and one spacing
    // are taken off.
    EXPECT_EQ(toolbar.right() + 1, bar.width() - room - TabBarLayout::rightMargin - TabBarLayout::spacing);
    // Nothing of the strip's own lies under the window's buttons.
    const QRect buttons(window.buttons()->mapTo(&window, QPoint(0, 0)), window.buttons()->size());
    // Both positions are mapped to the window first, since each widget's own coordinates start at
    // its own corner.
    EXPECT_LT(bar.mapTo(&window, toolbar.topRight()).x(), buttons.left());
    ASSERT_TRUE(bar.layoutResult().sidebarButton.has_value());
    EXPECT_EQ(bar.layoutResult().sidebarButton->left(), TabBarLayout::leadingSpace + TabBarLayout::spacing);
    EXPECT_TRUE(bar.sidebarButton()->isVisible());

    state.setIsFullScreen(true);
    StripFixture::settle(state);
    EXPECT_EQ(bar.buttonRoom(), 0);
    EXPECT_EQ(bar.layoutResult().toolbar.right() + 1,
              bar.width() - TabBarLayout::rightMargin - TabBarLayout::spacing);
    EXPECT_TRUE(bar.sidebarButton()->isVisible()) << "full screen keeps the sidebar button";

    // Full screen is switched off again, so that the missing room below is due to the quick
    // terminal alone.
    state.setIsFullScreen(false);
    state.setIsQuickTerminal(true);
    StripFixture::settle(state);
    EXPECT_EQ(bar.buttonRoom(), 0);
    EXPECT_FALSE(bar.layoutResult().sidebarButton.has_value());
    EXPECT_FALSE(bar.sidebarButton()->isVisible());
    // Without a sidebar button the tabs begin exactly where that button began in the normal
    // window, leaving no gap.
    EXPECT_EQ(bar.layoutResult().tabs.left(), TabBarLayout::leadingSpace + TabBarLayout::spacing);
}

TEST(TabStrip, SidebarButtonTogglesTheSidebarAndShowsItsState) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs();
    TabBarView& bar = StripFixture::barOf(state);
    const bool before = state.sidebarVisible();
    // Emitting the signal tests the wiring without a mouse. The window state changes at once, but
    // the button's own look follows only with the refresh, hence the settle before isActive is
    // read.
    emit bar.sidebarButton()->triggered();
    EXPECT_NE(state.sidebarVisible(), before);
    StripFixture::settle(state);
    EXPECT_EQ(bar.sidebarButton()->isActive(), state.sidebarVisible());
    EXPECT_EQ(bar.sidebarButton()->help(), "Toggle Sidebar");
    EXPECT_EQ(bar.sidebarButton()->shortcut(), "Ctrl+Alt+Shift+B");
}

// The stored list decides both which buttons appear and in what order. From find, bogus, newTab
// and splitRight just find and splitRight remain, still in that order; the skipped names leave no
// empty place.
TEST(TabStrip, ToolbarShowsTheStoredCandidatesInStoredOrder) {
    struct Case {
        std::string name;
        std::vector<std::string> stored;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {"empty", {}, {}},
        {"unknown and non-candidate names skipped",
         {"find", "bogus", "newTab", "splitRight"},
         {"find", "splitRight"}},
        {"default", AppSettings::defaultToolbarItems(), AppSettings::defaultToolbarItems()},
    };
    // One window serves all the cases, so buttons must also disappear: the first case empties a
    // toolbar that started with the default set.
    StripFixture fixture;
    WindowState& state = fixture.openTabs();
    ToolbarRow& toolbar = *StripFixture::barOf(state).toolbar();
    test::forEachCase(cases, [&](const Case& testCase) {
        fixture.changeSettings([&](AppSettings& settings) { settings.toolbarItems = testCase.stored; });
        StripFixture::settle(state);
        EXPECT_EQ(buttonNames(toolbar), testCase.shown);
        for (const IconButton* button : toolbar.buttons()) {
            EXPECT_TRUE(button->isVisible());
        }
    });
    // Tips name the action without its ellipsis, with its chord.
    fixture.changeSettings([](AppSettings& settings) { settings.toolbarItems = {"find", "saveWorkspace"}; });
    StripFixture::settle(state);
    EXPECT_EQ(toolbar.button(AppAction::find)->help(), "Find");
    EXPECT_EQ(toolbar.button(AppAction::find)->shortcut(), "Ctrl+Shift+F");
    EXPECT_EQ(toolbar.button(AppAction::saveWorkspace)->help(), "Save Workspace");
    EXPECT_EQ(toolbar.button(AppAction::find)->symbol(), "magnifyingglass");

    // The button has to run its action, which shows as the search becoming visible in the window
    // state with no refresh needed.
    emit toolbar.button(AppAction::find)->triggered();
    EXPECT_TRUE(state.searchVisible());
}

// The menu is a list of fixed positions: the heading at 0, the fifteen candidates at 1 to 15, a
// separator at 16, the density switch at 17 and the reset at 18. The indices below depend on this,
// so a new candidate moves everything after it.
TEST(TabStrip, CustomizationMenuListsTheCandidatesAndWritesThroughTheSettings) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs();
    // The menu is made without a parent, so the unique_ptr is what deletes it. The entries belong
    // to the menu and are valid only while it lives.
    std::unique_ptr<QMenu> menu(StripFixture::barOf(state).makeCustomizationMenu(nullptr));
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 19);
    // The heading is a separator that carries text, as QMenu sections do.
    EXPECT_TRUE(entries[0]->isSeparator());
    EXPECT_EQ(entries[0]->text(), "Toolbar Buttons");
    const std::vector<QString> candidates{"Split Right",
                                          "Split Down",
                                          "Command Palette",
                                          "Rav Intelligence",
                                          "Git Context",
                                          "SSH Hosts",
                                          "Snippets",
                                          "Find",
                                          "Zoom Pane",
                                          "Equalize Panes",
                                          "Broadcast Input to Tab",
                                          "Focus Mode",
                                          "Full-Screen Workspace",
                                          "Save Workspace",
                                          "New Window"};
    for (std::size_t index = 0; index < candidates.size(); ++index) {
        // The offset of 1 skips the heading, so candidate 0 is entry 1 and Find, candidate 7, is
        // entry 8.
        QAction* entry = entries[static_cast<int>(index) + 1];
        SCOPED_TRACE(candidates[index].toStdString());
        EXPECT_EQ(entry->text(), candidates[index]);
        EXPECT_TRUE(entry->isCheckable());
        EXPECT_EQ(entry->isChecked(), index < 4) << "the default four are on";
        EXPECT_FALSE(entry->icon().isNull());
    }
    EXPECT_TRUE(entries[16]->isSeparator());
    EXPECT_EQ(entries[17]->text(), "Expanded Title Bar");
    EXPECT_TRUE(entries[17]->isCheckable());
    EXPECT_FALSE(entries[17]->isChecked());
    EXPECT_EQ(entries[18]->text(), "Reset Toolbar");

    // Switched on, a candidate takes its candidate place, whatever the order of switching.
    entries[8]->toggle(); // Find
    entries[5]->toggle(); // Git Context
    // Find was switched on first, yet Git Context comes before it, because the list is written in
    // candidate order. The settings change as soon as an entry is toggled.
    EXPECT_EQ(fixture.model->state().settings().toolbarItems,
              (std::vector<std::string>{"splitRight", "splitDown", "commandPalette", "toggleAssistant",
                                        "toggleGit", "find"}));
    // Switching a candidate off removes that name and leaves the others in their order.
    entries[1]->toggle(); // Split Right off
    EXPECT_EQ(
        fixture.model->state().settings().toolbarItems,
        (std::vector<std::string>{"splitDown", "commandPalette", "toggleAssistant", "toggleGit", "find"}));

    entries[17]->toggle();
    EXPECT_EQ(fixture.model->state().settings().density, ChromeDensity::expanded);
    // The density is stored at once, but the bar takes its new height only when the refresh has
    // run.
    StripFixture::settle(state);
    EXPECT_EQ(StripFixture::barOf(state).height(), 52);
    entries[17]->toggle();
    EXPECT_EQ(fixture.model->state().settings().density, ChromeDensity::compact);

    // The reset is a plain command and not a switch, so it is triggered. It has to bring back
    // Split Right and drop Git Context and Find.
    entries[18]->trigger();
    EXPECT_EQ(fixture.model->state().settings().toolbarItems, AppSettings::defaultToolbarItems());
    // The stored record is what the window shows, so a new menu reads it back.
    std::unique_ptr<QMenu> again(StripFixture::barOf(state).makeCustomizationMenu(nullptr));
    // Entry 8 is Find and entry 1 is Split Right. Both show the opposite of what was last toggled
    // in the first menu, so the ticks come from the settings.
    EXPECT_FALSE(again->actions()[8]->isChecked());
    EXPECT_TRUE(again->actions()[1]->isChecked());
}

// The inspector is opened through the window state and not by a click, so the button must follow
// the state whoever changes it.
TEST(TabStrip, ActiveToggleButtonIsTintedWithTheAccent) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs();
    IconButton& assistant = *StripFixture::barOf(state).toolbar()->button(AppAction::toggleAssistant);
    const QColor accent = windowColours(*fixture.model, state).accent();
    EXPECT_FALSE(assistant.isActive());
    // If the ordinary icon colour were equal to the accent, the tint checked further down would
    // prove nothing.
    EXPECT_NE(assistant.currentLook().iconColour, accent);

    state.setInspector(InspectorKind::assistant);
    StripFixture::settle(state);
    EXPECT_TRUE(assistant.isActive());
    EXPECT_EQ(assistant.currentLook().iconColour, accent);

    state.setInspector(std::nullopt);
    StripFixture::settle(state);
    EXPECT_FALSE(assistant.isActive());
    EXPECT_NE(assistant.currentLook().iconColour, accent);
}

// The badge widget exists throughout. While private mode is off it is hidden and the layout holds
// no rectangle for it, so it takes no room between the tabs and the toolbar.
TEST(TabStrip, PrivateBadgeShowsBetweenTheTabsAndTheToolbar) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs();
    TabBarView& bar = StripFixture::barOf(state);
    EXPECT_FALSE(bar.privateBadge()->isVisible());
    EXPECT_FALSE(bar.layoutResult().privateBadge.has_value());

    fixture.changeSettings([](AppSettings& settings) { settings.privateMode = true; });
    StripFixture::settle(state);
    ASSERT_TRUE(bar.privateBadge()->isVisible());
    // The optional must hold a value before it is dereferenced below, so a failure here ends the
    // test.
    ASSERT_TRUE(bar.layoutResult().privateBadge.has_value());
    const QRect badge = bar.privateBadge()->geometry();
    // The widget has to sit exactly where the layout put it; the two comparisons after this then
    // check the order from left to right.
    EXPECT_EQ(badge, *bar.layoutResult().privateBadge);
    EXPECT_GT(badge.left(), bar.layoutResult().tabs.right());
    EXPECT_LT(badge.right(), bar.layoutResult().toolbar.left());
    EXPECT_EQ(bar.privateBadge()->text(), "Private");
    EXPECT_EQ(bar.privateBadge()->look().symbol, "eye.slash");
    EXPECT_EQ(bar.privateBadge()->look().text, toQColor(windowColours(*fixture.model, state).warningTone()));
    EXPECT_TRUE(bar.privateBadge()->toolTip().contains("nothing about sessions is written to disk"));

    fixture.changeSettings([](AppSettings& settings) { settings.privateMode = false; });
    StripFixture::settle(state);
    EXPECT_FALSE(bar.privateBadge()->isVisible());
    EXPECT_FALSE(bar.layoutResult().privateBadge.has_value());
}

// Scrolling goes only as far as needed. A tab hidden at the right ends up flush with the right
// edge, and one hidden at the left flush with the left edge.
TEST(TabStrip, SelectingAHiddenTabScrollsItIntoView) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(14);
    TabBarView& bar = StripFixture::barOf(state);
    QScrollBar& scroll = *bar.scrollArea()->horizontalScrollBar();
    const int visible = bar.scrollArea()->viewport()->width();
    // Without an overflow there would be nothing to scroll and the checks below would be
    // meaningless.
    ASSERT_GT(bar.tabRow()->width(), visible) << "the tabs overflow the strip";

    // Tab geometry is in the row's coordinates and the scroll value is the row position at the
    // viewport's left edge. With a viewport 600 wide and a scroll value of 100, a tab is shown if
    // it lies within 100 to 699.
    const auto shown = [&](std::size_t index) {
        const QRect item = StripFixture::itemOf(state, index).geometry();
        return item.left() >= scroll.value() && item.right() < scroll.value() + visible;
    };
    // The last tab must be out of view first, or selecting it would not have to scroll.
    ASSERT_FALSE(shown(13));
    fixture.model->selectTab(state.tabs()[13].id, state);
    StripFixture::settle(state);
    EXPECT_TRUE(shown(13));
    // Just far enough: the tab ends at the strip's right edge.
    EXPECT_EQ(StripFixture::itemOf(state, 13).geometry().right() + 1, scroll.value() + visible);

    fixture.model->selectTab(state.tabs()[1].id, state);
    StripFixture::settle(state);
    EXPECT_TRUE(shown(1));
    // Coming from the right, the tab's left edge meets the viewport's left edge, so the scroll
    // value equals the tab's x.
    EXPECT_EQ(scroll.value(), StripFixture::itemOf(state, 1).x());

    const int before = scroll.value();
    state.setSelectedTabID(std::nullopt);
    StripFixture::settle(state);
    EXPECT_EQ(scroll.value(), before) << "clearing the selection scrolls nothing";
}

// A wheel turned over a tab, as the pointer would: the event starts at the tab and travels up. Qt
// passes a wheel event on to the parents only when it came from the window system, so the event
// says it did.
void turnWheelOver(QWidget& target, QPoint angle) {
    const QPointF at(target.rect().center());
    // The empty point is the pixel delta, so the scroll area has just the angle delta to work
    // with. Qt counts that in eighths of a degree, which makes 120 one notch of 15 degrees on a
    // usual wheel.
    QWheelEvent event(at, target.mapToGlobal(at), QPoint(), angle, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&event);
    // sendEvent would mark it as the application's own again; QTest delivers its input the same way.
    qApp->notify(&target, &event);
}

// Six tabs in a 500-point window overflow. The test scrolls from one end to the other and back,
// checking at several stops the new-tab button and the fades that mark hidden tabs.
TEST(TabStrip, ANarrowStripScrollsWithEitherWheelAndKeepsTheNewTabButtonInReach) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(6);
    StripFixture::windowOf(state).setGeometry(100, 100, 500, 600);
    StripFixture::settle(state);
    TabBarView& bar = StripFixture::barOf(state);
    TabScrollArea& area = *bar.scrollArea();
    QScrollBar& scroll = *area.horizontalScrollBar();
    ASSERT_GT(scroll.maximum(), 0) << "six tabs overflow a 500-point window";
    // Starts at the left end whatever position the resize left behind, since the fade checks
    // depend on it.
    scroll.setValue(0);

    IconButton& newTab = *bar.tabRow()->newTabButton();
    const auto buttonInReach = [&] {
        // The button and the scroll area are compared directly, in the coordinates of the parent
        // they share. The button lies outside the scrolled row here, so scrolling must not move
        // it.
        const QRect button = newTab.geometry();
        // Shown in the strip, beside the scrolling tabs rather than over them, and clear of the toolbar.
        return newTab.isVisible() && button.left() >= area.geometry().right() + 1 &&
               button.right() <= bar.layoutResult().tabs.right() && button.top() >= 0 &&
               button.bottom() < bar.height();
    };
    const auto lastTabShown = [&] {
        const QRect last = StripFixture::itemOf(state, 5).geometry();
        // Only the right edge is tested, which is enough for the last tab, as no tab lies beyond
        // it.
        return last.right() < scroll.value() + area.viewport()->width();
    };
    EXPECT_TRUE(buttonInReach());
    EXPECT_FALSE(lastTabShown());
    EXPECT_FALSE(area.fadesAtStart());
    EXPECT_TRUE(area.fadesAtEnd()) << "the row says that more tabs lie beyond";
    // The fade is drawn by a graphics effect on the viewport, present while tabs are hidden.
    EXPECT_NE(area.viewport()->graphicsEffect(), nullptr);

    // The usual wheel, turned towards the user, moves the row on.
    turnWheelOver(StripFixture::itemOf(state, 0), QPoint(0, -120));
    // A negative vertical angle means the wheel was turned towards the user, and it has to raise
    // the horizontal scroll value.
    const int afterOneNotch = scroll.value();
    EXPECT_GT(afterOneNotch, 0);
    // Once the row has moved, tabs are hidden at the left too, so the fade at the start comes on.
    EXPECT_TRUE(area.fadesAtStart());
    EXPECT_TRUE(buttonInReach());

    // A tilted wheel or a sideways swipe moves it too, up to the end.
    for (int notch = 0; notch < 40 && scroll.value() < scroll.maximum(); ++notch)
        turnWheelOver(*area.viewport(), QPoint(-120, 0));
    // The loop stops at the end of the row or after 40 notches, so a wheel that moves nothing
    // fails here instead of looping forever.
    EXPECT_EQ(scroll.value(), scroll.maximum());
    EXPECT_TRUE(lastTabShown());
    EXPECT_FALSE(area.fadesAtEnd());
    EXPECT_TRUE(buttonInReach());

    // And back.
    for (int notch = 0; notch < 40 && scroll.value() > 0; ++notch)
        turnWheelOver(StripFixture::itemOf(state, 5), QPoint(0, 120));
    EXPECT_EQ(scroll.value(), 0);
    EXPECT_FALSE(area.fadesAtStart());

    // A real click at the button's centre shows that nothing lies over it and that its action
    // still works after the scrolling.
    QTest::mouseClick(&newTab, Qt::LeftButton, {}, newTab.rect().center());
    EXPECT_EQ(state.tabs().size(), 7u);
}

// The opposite of the narrow strip: with a scroll maximum of 0 there is no fade and no effect on
// the viewport, and the wheel changes nothing.
TEST(TabStrip, TabsThatFitLeaveTheRowUnfadedAndTheNewTabButtonAfterTheLastTab) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(2);
    TabBarView& bar = StripFixture::barOf(state);
    TabScrollArea& area = *bar.scrollArea();
    EXPECT_EQ(area.horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(area.fadesAtStart());
    EXPECT_FALSE(area.fadesAtEnd());
    EXPECT_EQ(area.viewport()->graphicsEffect(), nullptr);
    // Right after the last tab and its spacing, as the row places it.
    const QRect last = StripFixture::itemOf(state, 1).geometry();
    IconButton& newTab = *bar.tabRow()->newTabButton();
    // The tab's geometry is relative to the row, and the row is not scrolled, so adding the area's
    // x gives the strip's coordinates. The 1 makes up for QRect::right() naming the last column
    // inside.
    EXPECT_EQ(newTab.x(), area.x() + last.right() + 1 + TabRow::spacing);
    const int before = area.horizontalScrollBar()->value();
    turnWheelOver(StripFixture::itemOf(state, 0), QPoint(0, -120));
    EXPECT_EQ(area.horizontalScrollBar()->value(), before);
}

// Holds every animation where it starts until it is finished by hand, so a slide's "on its way" does not
// depend on how long the machine takes between two turns of the event loop.
class FrozenAnimationClock final : public QAnimationDriver {
public:
    FrozenAnimationClock() { install(); }
    ~FrozenAnimationClock() override { uninstall(); }
    // The time never advances, so running animations stay at their first value until something
    // finishes them explicitly.
    qint64 elapsed() const override { return 0; }

protected:
    // Starting and stopping have nothing to do, because the time is 0 whichever animations are
    // running.
    void start() override {}
    void stop() override {}
};

TEST(TabStrip, SelectionPlateSlidesToTheSelectedTabWithTheCompactMark) {
    StripFixture fixture;
    // Declared after the fixture, so it is destroyed first and normal timing is back before the
    // window closes. It is in place before openTabs, which still works because settle ends
    // animations by hand and does not wait for them.
    FrozenAnimationClock frozen;
    WindowState& state = fixture.openTabs(3);
    TabRow& row = *StripFixture::barOf(state).tabRow();
    // The first tab is selected in a new window and the plate already lies on it, which gives the
    // slide a known start.
    ASSERT_EQ(row.plateRect(), QRectF(StripFixture::itemOf(state, 0).geometry()));

    fixture.model->selectTab(state.tabs()[2].id, state);
    // Runs the refresh that starts the slide. A settle here would finish the slide at once and
    // leave nothing to observe.
    QCoreApplication::processEvents();
    ASSERT_TRUE(row.plateTarget().has_value());
    EXPECT_EQ(*row.plateTarget(), QRectF(StripFixture::itemOf(state, 2).geometry()));
    // Tab 2 lies to the right of tab 0, so a plate on its way has its centre to the left of the
    // target's.
    EXPECT_LT(row.plateRect()->center().x(), row.plateTarget()->center().x()) << "still on its way";
    row.finishAnimation();
    EXPECT_EQ(row.plateRect(), row.plateTarget());

    // The mark: 18 by 2 in the focused pane's accent, centred 2 points above the plate's bottom.
    const QRectF mark = TabRow::markRect(*row.plateRect());
    EXPECT_EQ(mark.size(), QSizeF(18, 2));
    EXPECT_DOUBLE_EQ(mark.center().x(), row.plateRect()->center().x());
    // These are QRectF edges, where bottom() is exactly y plus height, so unlike in the QRect
    // checks no 1 is added.
    EXPECT_DOUBLE_EQ(mark.bottom(), row.plateRect()->bottom() - 2);
    const QColor accent = StripFixture::itemOf(state, 2).themePalette().accent();
    const QImage compact = row.grab().toImage();
    // The mark is just 2 points high, so the probe takes its top row at the horizontal centre. The
    // widget point is used directly as an image pixel, which holds at a device pixel ratio of 1.
    const QPoint probe(static_cast<int>(mark.center().x()), static_cast<int>(mark.top()));
    // The colour is compared with a tolerance of 24, so slight differences from drawing do not
    // fail the test.
    EXPECT_TRUE(testing::near(compact.pixelColor(probe), accent, 24))
        << compact.pixelColor(probe).name().toStdString();

    fixture.changeSettings([](AppSettings& settings) { settings.density = ChromeDensity::expanded; });
    StripFixture::settle(state);
    // The expanded plate has another size, so the mark's place is worked out anew. markRect gives
    // a rectangle at either density; whether a mark is painted there is what the pixel shows.
    const QRectF expandedMark = TabRow::markRect(*row.plateRect());
    const QImage expanded = row.grab().toImage();
    const QPoint expandedProbe(static_cast<int>(expandedMark.center().x()),
                               static_cast<int>(expandedMark.top()));
    EXPECT_FALSE(testing::near(expanded.pixelColor(expandedProbe), accent, 24)) << "no mark when expanded";
}

// Notes the address of each widget, makes many changes at once and expects the same addresses
// afterwards. Rebuilding the strip on an update would lose hover, focus and running animations
// along with the widgets.
TEST(TabStrip, UpdatesKeepEveryWidget) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(2);
    TabBarView& bar = StripFixture::barOf(state);
    TabItemView* first = &StripFixture::itemOf(state, 0);
    TabItemView* second = &StripFixture::itemOf(state, 1);
    IconButton* split = bar.toolbar()->button(AppAction::splitRight);
    IconButton* sidebar = bar.sidebarButton();
    IconButton* newTab = bar.tabRow()->newTabButton();
    CapsuleLabel* badge = bar.privateBadge();

    fixture.model->renameTab(state.tabs()[0].id, state, "renamed");
    fixture.model->newTab(state, SessionKind::localShell());
    // The second tab moves to the front, so the order becomes second, first, new. The items must
    // be rearranged and not recreated.
    fixture.model->moveTab(state.tabs()[1].id, state, 0);
    fixture.changeSettings([](AppSettings& settings) {
        settings.privateMode = true;
        settings.density = ChromeDensity::expanded;
        // Split Right moves behind Find and two default buttons go, yet the Split Right button has
        // to survive the change.
        settings.toolbarItems = {"find", "splitRight"};
    });
    state.setSidebarVisible(!state.sidebarVisible());
    StripFixture::settle(state);

    EXPECT_EQ(bar.tabRow()->item(first->tabID()), first);
    EXPECT_EQ(bar.tabRow()->item(second->tabID()), second);
    EXPECT_EQ(bar.tabRow()->items().size(), 3u);
    EXPECT_EQ(bar.toolbar()->button(AppAction::splitRight), split);
    EXPECT_EQ(bar.sidebarButton(), sidebar);
    EXPECT_EQ(bar.tabRow()->newTabButton(), newTab);
    EXPECT_EQ(bar.privateBadge(), badge);
    EXPECT_EQ(first->title(), "renamed");
    // Items follow the window's order, the new-tab button after the last.
    const std::vector<TabItemView*> items = bar.tabRow()->items();
    // The items are compared with the window's tabs by id and by position, since a list in the
    // right order could still be laid out wrongly.
    for (std::size_t index = 0; index < items.size(); ++index) {
        EXPECT_EQ(items[index]->tabID(), state.tabs()[index].id);
        if (index > 0) {
            EXPECT_GT(items[index]->x(), items[index - 1]->geometry().right());
        }
    }
    EXPECT_GT(newTab->x(), items.back()->geometry().right());

    // The kept button must still be connected after all the changes. Three tabs become four.
    emit newTab->triggered();
    EXPECT_EQ(state.tabs().size(), 4u);
}

// Three additions are made before a single turn of the event loop, so one refresh has to start the
// transitions for the tab, the badge and the Find button together.
TEST(TabStrip, NewTabsButtonsAndTheBadgeComeInWithATransitionThatEnds) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs();
    TabBarView& bar = StripFixture::barOf(state);
    const TabID added = fixture.model->newTab(state, SessionKind::localShell());
    fixture.changeSettings([](AppSettings& settings) {
        settings.privateMode = true;
        settings.toolbarItems.push_back("find");
    });
    QCoreApplication::processEvents();
    // Three pieces arrive: each is laid out and live, seen through its overlay until the transition ends.
    EXPECT_EQ(bar.findChildren<SnapshotScaleOverlay*>().size(), 3);
    TabItemView* item = bar.tabRow()->item(added);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    EXPECT_NE(item->graphicsEffect(), nullptr);

    // Ends the transitions without waiting. The overlays must go and the effects must be taken off
    // the widgets, or those would not be drawn normally again.
    bar.syncNow();
    EXPECT_TRUE(bar.findChildren<SnapshotScaleOverlay*>().isEmpty());
    EXPECT_EQ(item->graphicsEffect(), nullptr);
    EXPECT_EQ(bar.privateBadge()->graphicsEffect(), nullptr);
    EXPECT_EQ(bar.toolbar()->button(AppAction::find)->graphicsEffect(), nullptr);

    // Leaving, the piece goes at once and its picture fades where it was.
    fixture.model->closeTab(added, state, true);
    // Once more just the event loop runs, so the leaving picture is still there to be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(bar.tabRow()->item(added), nullptr);
    EXPECT_EQ(bar.findChildren<SnapshotScaleOverlay*>().size(), 1);
}

// A transition is given to a single new tab in view. Tabs added together get none, and neither
// does one that lands beyond the visible part of the strip.
TEST(TabStrip, OnlyATabArrivingAloneInViewComesInWithATransition) {
    struct Case {
        const char* name;
        std::size_t tabs;  // in the window before
        std::size_t added; // together, after the last
        int transitions;
    };
    const Case cases[] = {
        {"one tab, in view", 1, 1, 1},
        {"three tabs together, as a fleet's step adds them", 1, 3, 0},
        {"one tab after forty, out of view", 40, 1, 0},
    };
    for (const Case& item : cases) {
        StripFixture fixture;
        WindowState& state = fixture.openTabs(item.tabs);
        TabBarView& bar = StripFixture::barOf(state);
        std::vector<TabModel> added;
        for (std::size_t tab = 0; tab < item.added; ++tab)
            added.push_back(testing::shellTab());
        // The id is read before the vector is moved away, because its contents cannot be relied on
        // afterwards.
        const TabID last = added.back().id;
        // The tabs are appended in one call, so the strip sees them arrive together and not one by
        // one.
        state.appendTabs(std::move(added));
        QCoreApplication::processEvents();
        EXPECT_EQ(bar.findChildren<SnapshotScaleOverlay*>().size(), item.transitions) << item.name;
        ASSERT_NE(bar.tabRow()->item(last), nullptr) << item.name;
        EXPECT_EQ(bar.tabRow()->items().size(), item.tabs + item.added) << item.name;
        // The tabs before stay where they were.
        EXPECT_EQ(StripFixture::itemOf(state, 0).geometry(),
                  bar.tabRow()->homeOf(&StripFixture::itemOf(state, 0)))
            << item.name;
        // The new ones are placed after them as a layout of the whole row places them.
        std::vector<QRect> homes;
        for (const TabItemView* view : bar.tabRow()->items())
            homes.push_back(bar.tabRow()->homeOf(view));
        // Appending may place just the new tabs. The positions, the button's place and the row's
        // width are noted here and must be unchanged after a complete relayout, so both ways of
        // placing have to agree.
        const QRect button = bar.tabRow()->homeOf(bar.tabRow()->newTabButton());
        const int width = bar.tabRow()->width();
        bar.tabRow()->relayout();
        for (std::size_t index = 0; index < homes.size(); ++index)
            EXPECT_EQ(bar.tabRow()->homeOf(bar.tabRow()->items()[index]), homes[index]) << item.name << index;
        EXPECT_EQ(bar.tabRow()->homeOf(bar.tabRow()->newTabButton()), button) << item.name;
        EXPECT_EQ(bar.tabRow()->width(), width) << item.name;
    }
}

// The menu is recognised by its first entry: the toolbar menu begins with its heading, a tab's
// menu with the rename command.
TEST(TabStrip, RightClickOutsideTheTabsOpensTheToolbarMenuAndOnATabItsOwnMenu) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs();
    TabBarView& bar = StripFixture::barOf(state);
    const auto rightClick = [](QWidget& target, QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, target.mapToGlobal(at));
        QApplication::sendEvent(&target, &event);
        // The menu has to be open without blocking by the time sendEvent returns, since it is
        // looked up as the active popup. If none is open the cast gives null and the lambda
        // returns an empty string.
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // The text is copied before the menu is closed, as closing may delete the menu and its
        // actions.
        const QString first =
            menu != nullptr && !menu->actions().isEmpty() ? menu->actions()[0]->text() : QString();
        if (menu != nullptr) {
            menu->close();
        }
        return first;
    };
    QWidget& viewport = *bar.scrollArea()->viewport();
    // With one tab in a 900-point window the right end of the viewport is empty, so the click
    // lands on no tab.
    EXPECT_EQ(rightClick(viewport, QPoint(viewport.width() - 5, viewport.height() / 2)), "Toolbar Buttons");
    // A click on a toolbar button has to reach the same menu, although the button is the widget
    // that receives the event.
    EXPECT_EQ(rightClick(*bar.toolbar()->buttons().front(), QPoint(3, 3)), "Toolbar Buttons");
    EXPECT_EQ(rightClick(StripFixture::itemOf(state, 0), QPoint(20, 10)), "Rename Tab…");
}

// homeOf tells where a tab will end up and geometry() where it is now. They differ during the
// slide and must agree once it has ended.
TEST(TabStrip, ReorderedTabsSlideToTheirNewPlaces) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(3);
    TabRow& row = *StripFixture::barOf(state).tabRow();
    TabItemView& first = StripFixture::itemOf(state, 0);
    const QRect before = first.geometry();
    fixture.model->moveTab(first.tabID(), state, 2);
    QCoreApplication::processEvents();
    const QRect home = row.homeOf(&first);
    EXPECT_GT(home.left(), before.left());
    EXPECT_LT(first.x(), home.left()) << "on its way";
    // The moved tab is the selected one, so the plate travels with it. Aiming at the tab's current
    // position would leave the plate behind when the slide ends.
    EXPECT_EQ(row.plateTarget(), QRectF(home)) << "the plate aims at where the tab ends up";

    StripFixture::settle(state);
    EXPECT_EQ(first.geometry(), home);
    EXPECT_EQ(row.plateRect(), QRectF(home));
}

} // namespace
} // namespace ravlen
