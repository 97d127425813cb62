/*
 * Checks the menus by what they show and what they do: entry order, chords as text and as live
 * shortcuts, enabled and ticked states, and the effect of triggering an entry. The Menus tests
 * share a fixture with one open window and its installed WindowActions, and own the menus they
 * build through unique_ptr. The WindowChords tests press keys in a running terminal instead and
 * read the result from settings, sidebar and scroll position. After storing new key bindings a
 * test calls refreshShortcuts(), and before reading enabled or ticked states it calls validate().
 */
#include "SheetTestSupport.h"
#include "WindowTestSupport.h"

#include "Views/Menus/MenuButton.h"
#include "Views/Menus/PaneContextMenu.h"
#include "Views/Menus/WindowActions.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::WindowFixture;

// An item's text is its title, a tab and its chord, so the part before the tab is kept: "New
// Tab\tCtrl+Shift+T" gives "New Tab". Separators become "-" and keep their place in the list,
// which lets one comparison cover both order and grouping.
QStringList titles(const QMenu& menu) {
    QStringList result;
    for (const QAction* action : menu.actions())
        result << (action->isSeparator() ? QStringLiteral("-") : action->text().section('\t', 0, 0));
    return result;
}

// The chord as drawn in the item's text, empty when the text has no tab. It is separate from
// QAction::shortcut(), the chord Qt reacts to, so tests that care about both compare both.
QString shownChord(const QAction& action) {
    return action.text().section('\t', 1);
}

// Members are initialised in the order they are declared, and each one needs those above it: the
// window comes from the fixture, the actions from both. GoogleTest builds a new object for each
// test, so bindings and extra windows do not carry over.
struct Menus : ::testing::Test {
    WindowFixture fixture;
    WindowState& window = fixture.open();
    WindowActions& actions =
        *installWindowMenus(WindowFixture::controllerOf(window), window, *fixture.model, {});
};

TEST_F(Menus, TheMenuButtonOpensTheApplicationsMenusInOrder) {
    std::unique_ptr<QMenu> menu(actions.makeMainMenu());
    EXPECT_EQ(titles(*menu), (QStringList{"Ravlen", "Shell", "Edit", "View", "Panes", "Tabs", "Window"}));
    const QMenu& application = *menu->actions().at(0)->menu();
    EXPECT_EQ(titles(application), (QStringList{"About Ravlen", "-", "Settings…", "Private Mode", "-",
                                                "Minimize All Windows", "-", "Quit Ravlen"}));
    const QMenu& shell = *menu->actions().at(1)->menu();
    EXPECT_EQ(titles(shell),
              (QStringList{"New Window", "New Tab", "Split Right", "Split Down", "-", "Duplicate Session",
                           "Restart Session", "Rename Session…", "Rename Tab…", "-", "Open Preset",
                           "Save Workspace…", "Export Session Text…", "-", "Close Pane", "Close Tab",
                           "Close Window"}));
    // Separators count as actions, so positions here match the list above: "Open Preset" is at 10,
    // after two separators and eight other entries.
    const QMenu& presets = *shell.actions().at(10)->menu();
    EXPECT_EQ(presets.actions().size(), 9);
    EXPECT_EQ(presets.actions().at(1)->text(), "SSH Fleet");
    EXPECT_EQ(presets.actions().at(1)->toolTip(), "A grid with one pane per selected host.");
    const QMenu& tabs = *menu->actions().at(5)->menu();
    EXPECT_EQ(tabs.actions().size(), 13);
    EXPECT_EQ(titles(tabs).last(), "Select Tab 9");
    // This local name hides the fixture's WindowState member of the same name until the end of the
    // test.
    const QMenu& window = *menu->actions().at(6)->menu();
    EXPECT_EQ(titles(window),
              (QStringList{"Minimize", "Maximize", "-", "New Window on Display", "Move Window to Display",
                           "Move Window to Next Display", "Merge All Windows", "-", "Quick Terminal", "-",
                           "Raise All Windows"}));
}

TEST_F(Menus, EveryItemShowsItsChordInOneLinuxStyle) {
    std::unique_ptr<QMenu> menu(actions.makeMainMenu());
    // findChildren() searches all levels below the menu, so nested submenus that are its
    // descendants are visited as well.
    for (const QMenu* submenu : menu->findChildren<QMenu*>()) {
        for (const QAction* item : submenu->actions()) {
            const QString text = item->text();
            EXPECT_FALSE(text.contains("Meta") || text.contains("Super")) << text.toStdString();
            // An item with a shortcut shows that very chord, as KeyChord writes it.
            if (!item->shortcut().isEmpty()) {
                // Only the presence of a chord is checked here; the loop over the actions below
                // compares the exact text.
                EXPECT_FALSE(shownChord(*item).isEmpty()) << text.toStdString();
            }
        }
    }
    // An action without a default chord must show none at all, so a stray tab with text behind it
    // fails as well.
    for (AppAction each : allCases<AppAction>()) {
        const auto chord = AppActions::defaultChord(each);
        EXPECT_EQ(shownChord(*actions.action(each)),
                  chord ? QString::fromStdString(chord->symbolic()) : QString())
            << caseText(each);
    }
    const QMenu& edit = *menu->actions().at(2)->menu();
    EXPECT_EQ(shownChord(*edit.actions().at(0)), "Ctrl+Shift+C"); // Copy, as the pane answers it
    EXPECT_EQ(shownChord(*edit.actions().at(1)), "Ctrl+Shift+V"); // Paste
    const QMenu& application = *menu->actions().at(0)->menu();
    EXPECT_EQ(shownChord(*application.actions().last()), "Ctrl+Shift+Q");
}

// Takes one action from its default chord to a stored one and back. The same QAction is relabelled
// in place, so the reference taken first stays good throughout.
TEST_F(Menus, ItemsShowTheChordInForceAndTheFirstActionKeepsASharedChord) {
    QAction& find = *actions.action(AppAction::find);
    EXPECT_EQ(shownChord(find), "Ctrl+Shift+F");
    EXPECT_EQ(find.shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F));

    // This is a copy: edits to it count only once setSettings() stores it and refreshShortcuts()
    // has carried the bindings to the actions.
    AppSettings settings = fixture.model->state().settings();
    // A stored binding keeps its meaning: cmd is Super.
    settings.keyBindings["find"] = *KeyChord::parse("ctrl+opt+cmd+f");
    // A later action bound to New Tab's chord leaves the chord to New Tab.
    settings.keyBindings["zoomPane"] = *KeyChord::parse("ctrl+shift+t");
    fixture.model->state().setSettings(settings);
    actions.refreshShortcuts();
    EXPECT_EQ(shownChord(find), "Ctrl+Alt+Super+F");
    // Qt's name for the Super key is META, so the text says Super while the shortcut holds
    // Qt::META.
    EXPECT_EQ(find.shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::META | Qt::Key_F));
    EXPECT_EQ(actions.action(AppAction::newTab)->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));
    // Qt treats a shortcut shared by two enabled actions in one window as ambiguous and triggers
    // neither, so the later action has to give its shortcut up.
    EXPECT_TRUE(actions.action(AppAction::zoomPane)->shortcut().isEmpty());

    // With no stored binding left, the default chord has to come back.
    settings.keyBindings.clear();
    fixture.model->state().setSettings(settings);
    actions.refreshShortcuts();
    EXPECT_EQ(shownChord(find), "Ctrl+Shift+F");
}

TEST_F(Menus, BoundChordsAreReservedFromTheTerminalAndOtherKeysAreNot) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        bool reserved;
    };
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    // Qt reports the key after Shift is applied, so on a US keyboard Shift+] arrives as BraceRight
    // and Shift+= as Plus. The same character without Ctrl is typing and must reach the shell, as
    // must Ctrl+A and Ctrl+W, which shells use for line editing.
    const Case cases[] = {
        {Qt::Key_T, ctrlShift, true},
        {Qt::Key_BraceRight, ctrlShift, true},                           // Ctrl+Shift+], the next pane
        {Qt::Key_Plus, ctrlShift, true},                                 // Ctrl++ typed as Ctrl+Shift+=
        {Qt::Key_Equal, Qt::ControlModifier, true},                      // and as Ctrl with the = key
        {Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier, true},  // and on the keypad
        {Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier, true}, // Ctrl+- on the keypad
        {Qt::Key_Equal, Qt::NoModifier, false},
        {Qt::Key_Q, ctrlShift, true},
        {Qt::Key_1, Qt::AltModifier, true},
        {Qt::Key_PageDown, Qt::ControlModifier, true},
        {Qt::Key_T, Qt::MetaModifier, false}, // Super belongs to the desktop
        {Qt::Key_T, Qt::ControlModifier, false},
        {Qt::Key_W, Qt::ControlModifier, false},
        {Qt::Key_A, Qt::ControlModifier, false},
        {Qt::Key_B, Qt::AltModifier, false},
        {Qt::Key_Left, Qt::ControlModifier, false},
        {Qt::Key_BraceRight, Qt::ShiftModifier, false}, // a typed }
        {Qt::Key_C, ctrlShift, false},                  // the view's own copy
    };
    for (const Case& each : cases) {
        // The event is only handed to the question and never delivered, so no action runs and
        // focus does not matter.
        const QKeyEvent event(QEvent::KeyPress, each.key, each.modifiers);
        EXPECT_EQ(actions.isReservedChord(event), each.reserved)
            << QKeySequence(QKeyCombination(each.modifiers, static_cast<Qt::Key>(each.key)))
                   .toString()
                   .toStdString();
    }
}

// The text size keys of other Linux terminals on a US keyboard, pressed in a terminal of a running
// window: Ctrl with the = key that carries +, and the keypad's plus and minus. A binding on Ctrl+=
// wins over it.
TEST(WindowChords, TheTextSizeKeysOfAUsKeyboardChangeTheSavedSize) {
    testing::SheetWindowFixture fixture;
    auto* actions = new WindowActions(WindowFixture::windowOf(fixture.state), &fixture.state, &fixture.app,
                                      MenuCommands{});
    // The presses below prove something only if a terminal holds the keyboard, so the test stops
    // here otherwise.
    ASSERT_NE(qobject_cast<RavTerminalView*>(fixture.keyboard()), nullptr);
    const auto fontSize = [&] { return fixture.app.state().settings().fontSize; };
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int change;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Case cases[] = {
        {Qt::Key_Equal, ctrl, 1},
        {Qt::Key_Plus, ctrl | Qt::ShiftModifier, 1}, // Ctrl++ itself
        {Qt::Key_Plus, ctrl | Qt::KeypadModifier, 1},
        {Qt::Key_Minus, ctrl | Qt::KeypadModifier, -1},
        {Qt::Key_Minus, ctrl, -1},
        {Qt::Key_Equal, Qt::NoModifier, 0}, // an = for the shell
    };
    // Sizes carry over from case to case, so each is compared with the size just before its own
    // press. Over the whole table the changes add up to 1.
    for (const Case& each : cases) {
        const double before = fontSize();
        fixture.press(each.key, each.modifiers);
        EXPECT_EQ(fontSize(), before + each.change)
            << QKeySequence(QKeyCombination(each.modifiers, each.key)).toString().toStdString();
    }

    AppSettings settings = fixture.app.state().settings();
    // This chord also enlarges the text by default, as the first case shows. Once bound it must
    // toggle the sidebar and leave the size alone, while Ctrl++ goes on enlarging.
    settings.keyBindings["toggleSidebar"] = *KeyChord::parse("ctrl+=");
    fixture.app.state().setSettings(settings);
    actions->refreshShortcuts();
    const double before = fontSize();
    const bool sidebar = fixture.state.sidebarVisible();
    fixture.press(Qt::Key_Equal, ctrl);
    EXPECT_EQ(fontSize(), before);
    EXPECT_NE(fixture.state.sidebarVisible(), sidebar);
    fixture.press(Qt::Key_Plus, ctrl | Qt::ShiftModifier);
    EXPECT_EQ(fontSize(), before + 1) << "Ctrl++ itself stays";
    // Ends the running shells while the fixture that holds them still exists.
    fixture.app.terminateAllSessions();
}

// Shift+PageUp is the terminal's own key, until the user binds it to an action.
TEST(WindowChords, ABindingOnTheTerminalsOwnKeyWins) {
    testing::SheetWindowFixture fixture;
    auto* actions = new WindowActions(WindowFixture::windowOf(fixture.state), &fixture.state, &fixture.app,
                                      MenuCommands{});
    // The last two lines of the output, which the echoed command line does not hold.
    ASSERT_TRUE(fixture.run(fixture.first, "seq 1 200", "199\n200"));
    const auto scrolledBack = [&] {
        return fixture.app.panes().session(fixture.first)->terminal()->lock().displayOffset();
    };
    fixture.press(Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_GT(scrolledBack(), 0);
    // Back to the bottom, so that an offset of 0 after the binding shows that the terminal did not
    // scroll.
    fixture.press(Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(scrolledBack(), 0);

    AppSettings settings = fixture.app.state().settings();
    settings.keyBindings["toggleSidebar"] = *KeyChord::parse("shift+pageup");
    fixture.app.state().setSettings(settings);
    actions->refreshShortcuts();
    const bool sidebar = fixture.state.sidebarVisible();
    fixture.press(Qt::Key_PageUp, Qt::ShiftModifier);
    // Both checks are needed: the sidebar shows that the action ran, the offset that the terminal
    // did not act on the same press too.
    EXPECT_NE(fixture.state.sidebarVisible(), sidebar);
    EXPECT_EQ(scrolledBack(), 0);
    fixture.app.terminateAllSessions();
}

// States are read only after validate(), which is called again after each change to the window or
// the number of windows. With a single window there is nothing to merge, and a second one enables
// the entry.
TEST_F(Menus, ValidationDisablesWhatNeedsMoreAndTicksToggles) {
    actions.validate();
    EXPECT_FALSE(actions.action(AppAction::mergeAllWindows)->isEnabled());
    EXPECT_FALSE(actions.action(AppAction::movePaneToNewTab)->isEnabled());
    EXPECT_TRUE(actions.action(AppAction::splitRight)->isEnabled());
    window.setSidebarVisible(true);
    actions.validate();
    EXPECT_TRUE(actions.action(AppAction::toggleSidebar)->isChecked());
    fixture.open();
    actions.validate();
    EXPECT_TRUE(actions.action(AppAction::mergeAllWindows)->isEnabled());
}

TEST_F(Menus, TheFleetPresetAsksTheWindowForHostsAndOtherPresetsOpenAtOnce) {
    std::unique_ptr<QMenu> menu(actions.makeMainMenu());
    // Shell is at 1 in the main menu and "Open Preset" at 10 inside it, separators counted.
    const QMenu& presets = *menu->actions().at(1)->menu()->actions().at(10)->menu();
    presets.actions().at(1)->trigger(); // SSH Fleet
    EXPECT_TRUE(std::holds_alternative<SheetKind::FleetPicker>(window.sheet()->value));
    // Asking for hosts must not open anything yet, so the count stays at 1 until the next preset
    // is triggered and makes it 2.
    EXPECT_EQ(fixture.model->windows().list().size(), 1u);
    presets.actions().at(5)->trigger(); // 2 Panes
    ASSERT_EQ(fixture.model->windows().list().size(), 2u);
    // The new window is the last in the list, and its first tab already holds both panes.
    EXPECT_EQ(fixture.model->windows().list().back()->tabs().front().panes.size(), 2u);
}

TEST_F(Menus, DisplayEntriesNameTheDisplayItsSizeAndTheMainOne) {
    // A fractional size is shown as a whole number: 982.5 appears as 982, not 983.
    EXPECT_EQ(WindowActions::displayTitle("Main Monitor", 1512, 982.5, true),
              "Main Monitor — 1512×982 (main)");
    EXPECT_EQ(WindowActions::displayTitle("Side Monitor", 2560, 1440, false), "Side Monitor — 2560×1440");
}

// The entries repeat actions that the window already has. A second action with the same shortcut
// could make the chord ambiguous for Qt, so these must carry none.
TEST_F(Menus, ThePaneContextMenuHoldsSeventeenEntriesAndNoShortcuts) {
    std::unique_ptr<QMenu> menu(PaneContextMenu::make(*fixture.model, window));
    int entries = 0;
    int separators = 0;
    for (const QAction* action : menu->actions()) {
        (action->isSeparator() ? separators : entries) += 1;
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->text().toStdString();
    }
    EXPECT_EQ(entries, 17);
    EXPECT_EQ(separators, 4);
    EXPECT_EQ(menu->actions().back()->text(), "Close Pane");
}

// Compares the whole text with the title, so it suits the context menu, whose entries show no
// chord; "Split Right" followed by a tab and a chord would not match. Returns null when nothing
// matches, which callers assert on before triggering.
QAction* entryFor(const QMenu& menu, AppAction action) {
    for (QAction* entry : menu.actions()) {
        if (entry->text() == QString::fromStdString(AppActions::title(action)))
            return entry;
    }
    return nullptr;
}

// Gives 0 when no tab is selected, so a window without one fails a comparison instead of
// dereferencing null.
std::size_t paneCount(const WindowState& window) {
    return window.selectedTab() != nullptr ? window.selectedTab()->layout.panes().size() : 0;
}

TEST_F(Menus, ThePaneContextMenuActsInTheWindowItWasMadeForAndNotAfterItIsGone) {
    // The second window becomes the active one, so a menu that acted on the active window instead
    // of its own would split the wrong one and fail the counts below.
    WindowState& other = fixture.open();
    ASSERT_EQ(fixture.model->windows().activeWindowState(), &other);

    std::unique_ptr<QMenu> menu(PaneContextMenu::make(*fixture.model, window));
    QAction* split = entryFor(*menu, AppAction::splitRight);
    ASSERT_NE(split, nullptr);
    split->trigger();
    EXPECT_EQ(paneCount(window), 2u);
    EXPECT_EQ(paneCount(other), 1u);

    std::unique_ptr<QMenu> orphan(PaneContextMenu::make(*fixture.model, other));
    fixture.model->windows().removeWindow(other);
    // Objects released with deleteLater() are destroyed only when their deferred delete event is
    // handled. Sending those events now makes sure that such objects of the removed window are
    // gone before its menu is used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(fixture.model->windows().list().size(), 1u);
    QAction* orphanSplit = entryFor(*orphan, AppAction::splitRight);
    ASSERT_NE(orphanSplit, nullptr);
    orphanSplit->trigger();
    // The split from the first half left 2 panes here. A menu that fell back to the remaining
    // window would make it 3.
    EXPECT_EQ(paneCount(window), 2u);
}

} // namespace
} // namespace ravlen
