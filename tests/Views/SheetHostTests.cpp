// The sheet host in a real window: which sheet shows and how long what was typed in it lives, where
// the keyboard goes when it closes, the keys each sheet owns, and that nothing behind a sheet takes
// input while the application's own actions still work.

#include "SheetTestSupport.h"

#include "AppCore/ActionState.h"
#include "Views/Menus/WindowActions.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Sheets/BroadcastConfirmSheet.h"
#include "Views/Sheets/ClipboardWriteSheet.h"
#include "Views/Sheets/CommandConfirmSheet.h"
#include "Views/Sheets/FleetPickerSheet.h"
#include "Views/Sheets/HostEditorSheet.h"
#include "Views/Sheets/PasteConfirmationSheet.h"
#include "Views/Sheets/RenameSheet.h"
#include "Views/Sheets/SnippetSheet.h"
#include "common/AppearanceSwitching.h"
#include "common/CaseTable.h"
#include "common/DragAndDrop.h"

#include <QAbstractButton>
#include <QAction>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace ravlen {
namespace {

using testing::SheetWindowFixture;
using testing::waitUntil;

// The callbacks keep the two pointers and write through them when the sheet is answered or
// cleared, so both counters must outlive the sheet. That is why the tests below declare their
// counters before the fixture that holds the window.
CommandConfirmation confirmation(const std::string& command, int* approved, int* cancelled) {
    CommandConfirmation made;
    made.title = "Run this suggested command?";
    made.proposal = ProposedCommand::make(command, std::nullopt, std::nullopt, false);
    made.targetDescription = "Shell";
    made.onApproved = [approved](const ApprovedCommand&) { ++*approved; };
    made.onCancelled = [cancelled] { ++*cancelled; };
    return made;
}

// A snippet with one placeholder, so its sheet has a field.
Snippet listingSnippet() {
    // The id is random on each call, so two calls give two different snippets. A test must keep
    // one result, store it in the application state and ask for its sheet by that same id. The
    // placeholder's name, dir, is also the name of the first control in the snippet rows of the
    // key table below.
    Snippet listing;
    listing.id = Uuid::random();
    listing.name = "List";
    listing.templateText = "ls {{dir:/tmp}}";
    return listing;
}

// Checks that a sheet's life follows its identifier, not the act of writing it: the same
// identifier keeps the widget and its text, another one replaces the content, and no sheet at all
// hides the host.
TEST(SheetHost, TheSameSheetKeepsWhatWasTypedAndANewOneStartsAfresh) {
    SheetWindowFixture fixture;
    fixture.app.requestRenameTab(fixture.state.tabs()[0].id, fixture.state);
    auto* rename = fixture.shown<RenameSheet>();
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(fixture.keyboard(), rename->field()) << "the sheet takes the keyboard";
    rename->field()->setText("typed");

    // Writes back a copy of the current value. If the host rebuilt its sheet on each write, the
    // pointer would change or the typed text would be lost, and the next two checks look at both.
    fixture.state.setSheet(*fixture.state.sheet()); // the same identifier written again
    EXPECT_EQ(fixture.shown<RenameSheet>(), rename);
    EXPECT_EQ(rename->field()->text(), "typed");

    // Both sheets are of type RenameSheet, and a new widget could be given the address of a
    // deleted one, so the text is what shows that this one started afresh.
    fixture.app.requestRenamePane(fixture.first, fixture.state); // another identifier
    auto* pane = fixture.shown<RenameSheet>();
    ASSERT_NE(pane, nullptr);
    EXPECT_NE(pane->field()->text(), "typed");
    EXPECT_EQ(fixture.host().shownID(), fixture.state.sheet()->id());

    // Clearing the state is the only step taken here; the host must drop its sheet and hide itself
    // without being told separately.
    fixture.state.setSheet(std::nullopt);
    EXPECT_EQ(fixture.host().sheet(), nullptr);
    EXPECT_FALSE(fixture.host().isVisible());
}

// Each case opens its sheet twice in one window, first for Return and then for Escape. Escape must
// close it each time; Return must close it only where returnCloses is true.
TEST(SheetHost, ReturnRunsOnlyTheNamedDefaultButtonAndEscapeCancelsEverySheet) {
    struct Case {
        std::string name;
        std::function<void(SheetWindowFixture&)> ask;
        bool returnCloses;
    };
    // Shared by the whole table, but only the command case hands them to a sheet, so the totals
    // checked at the end come from its two openings.
    int approved = 0;
    int cancelled = 0;
    const std::vector<Case> cases = {
        {"rename pane", [](SheetWindowFixture& f) { f.app.requestRenamePane(f.first, f.state); }, true},
        {"rename tab", [](SheetWindowFixture& f) { f.app.requestRenameTab(f.state.tabs()[0].id, f.state); },
         true},
        {"save workspace", [](SheetWindowFixture& f) { f.app.requestSaveWorkspace(f.state); }, true},
        {"paste",
         [](SheetWindowFixture& f) { f.app.panes().shouldPasteImmediately("one\ntwo\n", f.first, true); },
         true},
        {"broadcast",
         [](SheetWindowFixture& f) {
             // The split belongs to the request because each case gets a fresh window with no
             // split made for it. It runs once per key, so the Escape round splits the first pane
             // a second time.
             testing::split(f.app, f.state, f.first, SplitAxis::horizontal);
             f.app.broadcast().requestToggle(f.state);
         },
         false},
        {"command",
         [&](SheetWindowFixture& f) {
             // This sheet is put into the state directly, with callbacks that count. The lambda
             // captures by reference to reach the counters outside the table.
             f.state.setSheet(
                 SheetKind{SheetKind::CommandConfirm{confirmation("ls", &approved, &cancelled)}});
         },
         false},
        {"clipboard write",
         [](SheetWindowFixture& f) {
             f.state.setSheet(SheetKind{SheetKind::ClipboardWrite{"text", "vim"}});
         },
         false},
        {"host editor (Save refused on an empty host)",
         [](SheetWindowFixture& f) { f.app.requestHostEditor(std::nullopt, f.state); }, false},
        {"fleet picker (nothing ticked)", [](SheetWindowFixture& f) { f.app.requestFleetPicker(f.state); },
         false},
    };
    // A new fixture per case keeps panes, sheets and broadcast state of one case out of the next.
    test::forEachCase(cases, [&](const Case& c) {
        SheetWindowFixture fixture;
        for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
            c.ask(fixture);
            ASSERT_TRUE(fixture.host().sheet());
            fixture.press(key);
            // For "command" and Return this is false || false, so the sheet must still be open;
            // for "paste" and Return it is true through returnCloses; with Escape it is true for
            // every case.
            const bool closes = key == Qt::Key_Escape || c.returnCloses;
            EXPECT_EQ(!fixture.state.sheet().has_value(), closes)
                << (key == Qt::Key_Escape ? "Escape" : "Return");
            // Where Return left the sheet open, this removes it unanswered, so the Escape round
            // begins with no sheet. After a key that did close the sheet it changes nothing.
            fixture.state.setSheet(std::nullopt);
            // Broadcasting is reset too, so the next request starts from the same state as the
            // first.
            fixture.state.setBroadcastTabs({});
        }
    });
    EXPECT_EQ(approved, 0) << "Return never runs a command";
    // Both come from the command case: Return leaves the sheet open and clearing it counts 1, then
    // Escape counts 2. The clearing after Escape must not count again, so a cancellation is
    // reported once per sheet.
    EXPECT_EQ(cancelled, 2) << "cleared unanswered after Return, then Escape";
}

// All sheets are opened from one window and one pane, so each round also starts from the focus
// that the round before gave back.
TEST(SheetHost, ClosingGivesTheKeyboardBackToTheFocusedPane) {
    SheetWindowFixture fixture;
    QWidget* terminal = &RavTerminalView::of(*fixture.app.panes().session(fixture.first));
    const std::vector<std::pair<std::string, std::function<void()>>> sheets = {
        {"rename", [&] { fixture.app.requestRenamePane(fixture.first, fixture.state); }},
        {"save", [&] { fixture.app.requestSaveWorkspace(fixture.state); }},
        {"paste", [&] { fixture.app.panes().shouldPasteImmediately("a\nb", fixture.first, true); }},
        {"clipboard",
         [&] {
             fixture.state.setSheet(SheetKind{SheetKind::ClipboardWrite{"x", "vim"}});
         }},
        {"host editor, which does not refocus",
         [&] { fixture.app.requestHostEditor(std::nullopt, fixture.state); }},
    };
    for (const auto& [name, ask] : sheets) {
        ask();
        ASSERT_NE(fixture.host().sheet(), nullptr) << name;
        // Without this check the last one could pass for a sheet that never took the keyboard at
        // all.
        EXPECT_NE(fixture.keyboard(), terminal) << name;
        fixture.press(Qt::Key_Escape);
        // Advancing by zero gives work that is already due on the fixture's scheduler its turn,
        // without letting time pass, before the focus is read.
        fixture.scheduler.advance(std::chrono::milliseconds(0));
        EXPECT_EQ(fixture.keyboard(), terminal) << name;
    }
}

// Tries typing, a click, a drop and a window shortcut while a sheet is up, then reads the terminal
// to see that none of it arrived. The shell stays alive throughout, so input that slipped through
// would leave a trace on the screen.
TEST(SheetHost, NothingBehindASheetTakesInputButTheApplicationsActionsWork) {
    SheetWindowFixture fixture;
    // The expected text is the result, ready2, and not the typed $((1+1)), so a match means that
    // the shell ran the command and not merely that the keys were echoed. The later markers leak4,
    // dropped6 and after8 work the same way.
    ASSERT_TRUE(fixture.run(fixture.first, "echo ready$((1+1))", "ready2"));
    fixture.app.requestSaveWorkspace(fixture.state);
    ASSERT_NE(fixture.host().sheet(), nullptr);

    // Keys go to the sheet's field, never to the shell.
    fixture.type("echo leak$((2+2))");
    // Escape discards the sheet with the typed text, and the same request then opens a new one for
    // the mouse and drop checks.
    fixture.press(Qt::Key_Escape);
    fixture.app.requestSaveWorkspace(fixture.state);

    // A click and a drop where the terminal is land on the dim layer.
    QWidget& window = testing::WindowFixture::windowOf(fixture.state);
    QWidget* terminal = &RavTerminalView::of(*fixture.app.panes().session(fixture.first));
    // The point is halfway across the terminal and 10 pixels above its bottom edge, in window
    // coordinates because childAt expects those. The click and the drop below map it back into the
    // widget that was hit.
    const QPoint inTerminal =
        terminal->mapTo(&window, QPoint(terminal->width() / 2, terminal->height() - 10));
    QWidget* hit = window.childAt(inTerminal);
    ASSERT_NE(hit, nullptr);
    // The hit may be the host itself or a child of it; either way the terminal is covered at that
    // point.
    EXPECT_TRUE(hit == &fixture.host() || fixture.host().isAncestorOf(hit));
    QTest::mouseClick(hit, Qt::LeftButton, Qt::NoModifier, hit->mapFrom(&window, inTerminal));
    EXPECT_NE(fixture.keyboard(), terminal);
    QMimeData dropped;
    dropped.setText("echo dropped$((3+3))\n");
    // The dropped text ends in a line break, so a shell that received it would run it at once and
    // print dropped6.
    const test::DropOutcome outcome = test::deliverDrop(*hit, dropped, hit->mapFrom(&window, inTerminal));
    EXPECT_FALSE(outcome.dropped);

    // Window chords do nothing; New Window still opens one. The window's shortcuts are its actions,
    // as the application installs them.
    new WindowActions(window, &fixture.state, &fixture.app, MenuCommands{});
    // Lets events posted while the actions were set up be handled before the shortcuts are looked
    // up.
    QCoreApplication::processEvents();
    // Finds an action by its key chord under the current settings. The chord is dereferenced
    // unchecked, so it may be asked only for actions that have one; a chord that no action of the
    // window carries gives null, which the callers assert against.
    const auto shortcut = [&](AppAction action) -> QAction* {
        const QKeySequence chord = toQKeySequence(*AppActions::chord(action, fixture.app.state().settings()));
        for (QAction* each : window.actions())
            if (each->shortcut() == chord)
                return each;
        return nullptr;
    };
    const std::size_t panes = fixture.state.tabs()[0].panes.size();
    QAction* split = shortcut(AppAction::splitRight);
    ASSERT_NE(split, nullptr);
    EXPECT_FALSE(split->isEnabled());
    // Triggering as well as reading the enabled flag shows that the action has no effect, since
    // the pane count must stay what it was.
    split->trigger();
    EXPECT_EQ(fixture.state.tabs()[0].panes.size(), panes);
    QAction* newWindow = shortcut(AppAction::newWindow);
    ASSERT_NE(newWindow, nullptr);
    EXPECT_TRUE(newWindow->isEnabled());
    newWindow->trigger();
    // The window of the fixture plus the new one.
    EXPECT_EQ(fixture.app.windows().list().size(), 2u);

    // The second save sheet is still open here and would take the keys of the next command.
    fixture.state.setSheet(std::nullopt);
    ASSERT_TRUE(fixture.run(fixture.first, "echo after$((4+4))", "after8"));
    // The leaked text had no Return of its own, so it would have waited at the prompt and joined
    // the next command. The shell would then have printed leak4 along with after8, which is why
    // this is checked only after that command has run.
    EXPECT_EQ(testing::occurrences(fixture.screen(fixture.first), "leak4"), 0);
    EXPECT_EQ(testing::occurrences(fixture.screen(fixture.first), "dropped6"), 0);
    fixture.app.terminateAllSessions();
}

// How many pixels differ between two pictures of one widget within `band` pixels of its edges, where a
// focus ring is drawn.
int edgePixelsChanged(const QImage& one, const QImage& other, int band = 4) {
    int changed = 0;
    for (int y = 0; y < std::min(one.height(), other.height()); ++y) {
        for (int x = 0; x < std::min(one.width(), other.width()); ++x) {
            const bool nearEdge = x < band || y < band || x >= one.width() - band || y >= one.height() - band;
            if (nearEdge && one.pixel(x, y) != other.pixel(x, y))
                ++changed;
        }
    }
    return changed;
}

// Set RAVLEN_SCREENSHOT_DIR to keep each opened card (sheet-focus-<sheet>-<appearance>.png).
TEST(SheetHost, EverySheetOpensWithItsFirstControlVisiblyFocusedInBothAppearances) {
    // Here the name also becomes part of the screenshot's file name, so it is written with hyphens
    // and no spaces.
    struct Case {
        std::string name;
        std::function<void(SheetWindowFixture&)> ask;
    };
    int approved = 0;
    int cancelled = 0;
    const Snippet listing = listingSnippet();
    const std::vector<Case> cases = {
        {"paste",
         [](SheetWindowFixture& f) { f.app.panes().shouldPasteImmediately("one\ntwo\n", f.first, true); }},
        {"rename-pane", [](SheetWindowFixture& f) { f.app.requestRenamePane(f.first, f.state); }},
        {"rename-tab", [](SheetWindowFixture& f) { f.app.requestRenameTab(f.state.tabs()[0].id, f.state); }},
        {"save-workspace", [](SheetWindowFixture& f) { f.app.requestSaveWorkspace(f.state); }},
        {"broadcast", [](SheetWindowFixture& f) { f.app.broadcast().requestToggle(f.state); }},
        {"command",
         [&](SheetWindowFixture& f) {
             f.state.setSheet(
                 SheetKind{SheetKind::CommandConfirm{confirmation("ls", &approved, &cancelled)}});
         }},
        {"command-with-phrase",
         [&](SheetWindowFixture& f) {
             f.state.setSheet(
                 SheetKind{SheetKind::CommandConfirm{confirmation("rm -rf build", &approved, &cancelled)}});
         }},
        {"clipboard-write",
         [](SheetWindowFixture& f) {
             f.state.setSheet(SheetKind{SheetKind::ClipboardWrite{"text", "vim"}});
         }},
        {"host-editor", [](SheetWindowFixture& f) { f.app.requestHostEditor(std::nullopt, f.state); }},
        {"snippet", [&](SheetWindowFixture& f) { f.app.requestSnippet(listing.id, std::nullopt, f.state); }},
        {"fleet-picker", [](SheetWindowFixture& f) { f.app.requestFleetPicker(f.state); }},
    };
    // One window serves all cases in both appearances. It is split once here, so the broadcast
    // case needs no split of its own, and each case must leave the window without a sheet.
    SheetWindowFixture fixture;
    testing::split(fixture.app, fixture.state, fixture.first, SplitAxis::horizontal);
    // The snippet sheet is requested by id, so the snippet has to be in the state first.
    fixture.app.state().setSnippets({listing});
    testing::AppearanceSwitching appearance;
    appearance.follow(fixture.app.state());
    QWidget& window = testing::WindowFixture::windowOf(fixture.state);
    const QByteArray folder = qgetenv("RAVLEN_SCREENSHOT_DIR");
    for (const AppearanceMode mode : {AppearanceMode::dark, AppearanceMode::light}) {
        const QString modeName =
            mode == AppearanceMode::dark ? QStringLiteral("dark") : QStringLiteral("light");
        SCOPED_TRACE(modeName.toStdString());
        testing::AppearanceSwitching::choose(fixture.app.state(), mode);
        test::forEachCase(cases, [&](const Case& c) {
            // The keyboard last moved by the mouse, or never.
            window.setAttribute(Qt::WA_KeyboardFocusChange, false);
            c.ask(fixture);
            QCoreApplication::processEvents();
            ASSERT_NE(fixture.host().sheet(), nullptr);
            QWidget* focused = fixture.keyboard();
            ASSERT_NE(focused, nullptr);
            // The keyboard must be on a control within the sheet, not on the host around it or on
            // the pane behind.
            ASSERT_TRUE(fixture.host().sheet()->isAncestorOf(focused)) << focused->metaObject()->className();
            EXPECT_TRUE(focused->hasFocus());
            EXPECT_TRUE(window.testAttribute(Qt::WA_KeyboardFocusChange)) << "focus came as a keyboard move";
            if (!folder.isEmpty()) {
                fixture.host().card()->grab().save(
                    QString::fromLocal8Bit(folder) +
                    QStringLiteral("/sheet-focus-%1-%2.png").arg(QString::fromStdString(c.name), modeName));
            }
            // The card drawn where the control is, the sheet's own ring over a scroll area included.
            QWidget& card = *fixture.host().card();
            // The control's rectangle in the card's coordinates. Grabbing the card instead of the
            // control includes what is painted over the control by others.
            const QRect place(focused->mapTo(&card, QPoint()), focused->size());
            const QImage ringed = card.grab(place).toImage();
            // The same area is grabbed again without focus, so whatever differs between the
            // pictures is due to the focus. This takes the keyboard off the sheet, so the checks
            // on focus must come before it.
            focused->clearFocus();
            const QImage plain = card.grab(place).toImage();
            // The bound grows with the control: one 30 pixels tall needs at least 30 changed
            // pixels near its edges. A ring one pixel wide passes that with its left and right
            // sides alone, while a small change elsewhere in the control does not count.
            EXPECT_GE(edgePixelsChanged(ringed, plain), focused->height())
                << "a ring along the edges of the " << focused->metaObject()->className();
            fixture.state.setSheet(std::nullopt);
            EXPECT_FALSE(window.testAttribute(Qt::WA_KeyboardFocusChange))
                << "the mark went with the sheet: a button clicked later is not ringed";
        });
    }
    EXPECT_EQ(approved, 0);
}

// What a control is called in the table below: a button's title, a field's or an area's accessible name.
std::string controlName(QWidget* control) {
    // Buttons come first, so a title wins over an accessible name. Qt writes a literal ampersand
    // in a title as two, so "Review && Run…" is listed as "Review & Run…". A control with neither
    // title nor accessible name falls back to its class name, as the fleet picker's list does.
    if (auto* button = qobject_cast<QAbstractButton*>(control))
        return button->text().replace(QStringLiteral("&&"), QStringLiteral("&")).toStdString();
    if (!control->accessibleName().isEmpty())
        return control->accessibleName().toStdString();
    return control->metaObject()->className();
}

// The controls Tab visits from the one a sheet opens on, in order, each once.
std::vector<QWidget*> tabOrder(SheetWindowFixture& fixture) {
    std::vector<QWidget*> controls;
    for (int step = 0; step < 20; ++step) {
        QWidget* focused = fixture.keyboard();
        if (!focused || std::find(controls.begin(), controls.end(), focused) != controls.end())
            break;
        controls.push_back(focused);
        fixture.press(Qt::Key_Tab);
    }
    return controls;
}

// Set RAVLEN_SCREENSHOT_DIR to keep the paste sheet with Cancel ringed (sheet-paste-cancel.png).
TEST(SheetHost, ReturnEnterAndSpaceActOnlyOnTheRingedButtonOrTheDefaultOneFromElsewhere) {
    // Per sheet, each control Tab reaches, in order, and the button its key presses ("" for none).
    struct Row {
        // The name is compared with controlName, so it must match the shown title or accessible
        // name exactly, and it must be unique within its sheet because the test finds the control
        // by it.
        std::string control;
        std::string onReturn; // Return and the keypad's Enter alike
        std::string onSpace;
    };
    struct Case {
        std::string name;
        std::function<void(SheetWindowFixture&)> ask;
        std::vector<Row> rows;
        // When false, the rows are compared as a set in sorted order; only the fleet picker uses
        // that.
        bool inTabOrder = true; // the rows as Tab reaches them from the control the sheet opens on
    };
    int approved = 0;
    int cancelled = 0;
    const Snippet listing = listingSnippet();
    // Gives the fleet picker a host to list.
    SSHHostProfile node;
    node.id = Uuid::random();
    node.label = "node";
    node.host = "127.0.0.5";
    // The default button for text that ends in a line break. It is named by several rows: Return
    // in the text area presses it, and so does any of the three keys while it has the ring.
    const std::string mainPaste = "Paste Without Final Line Break";
    const std::vector<Case> cases = {
        {"paste",
         [](SheetWindowFixture& f) { f.app.panes().shouldPasteImmediately(": one\n: two\n", f.first, true); },
         {{"Text to paste", mainPaste, ""},
          {"Cancel", "Cancel", "Cancel"},
          {"Paste", "Paste", "Paste"},
          {mainPaste, mainPaste, mainPaste}}},
        {"suspicious paste",
         [](SheetWindowFixture& f) {
             // The text holds the escape sequence that ends a bracketed paste. The sheet then
             // offers one sanitized paste in place of the two choices above, and that one is the
             // default.
             f.app.panes().shouldPasteImmediately(": one\x1b[201~\n: two\n", f.first, true);
         },
         {{"Text to paste", "Paste Sanitized", ""},
          {"Cancel", "Cancel", "Cancel"},
          {"Paste Sanitized", "Paste Sanitized", "Paste Sanitized"}}},
        {"rename pane",
         [](SheetWindowFixture& f) { f.app.requestRenamePane(f.first, f.state); },
         {{"Title", "OK", ""}, {"Cancel", "Cancel", "Cancel"}, {"OK", "OK", "OK"}}},
        {"save workspace",
         [](SheetWindowFixture& f) { f.app.requestSaveWorkspace(f.state); },
         {{"Name", "OK", ""}, {"Cancel", "Cancel", "Cancel"}, {"OK", "OK", "OK"}}},
        {"broadcast",
         [](SheetWindowFixture& f) { f.app.broadcast().requestToggle(f.state); },
         {{"Cancel", "", "Cancel"}, {"Start Broadcasting", "", "Start Broadcasting"}}},
        {"command",
         [&](SheetWindowFixture& f) {
             // In this sheet Return presses nothing even while Run or Cancel has the ring; only
             // Space does. The broadcast and clipboard sheets keep the same rule.
             f.state.setSheet(
                 SheetKind{SheetKind::CommandConfirm{confirmation("ls", &approved, &cancelled)}});
         },
         {{"Command", "", ""}, {"Cancel", "", "Cancel"}, {"Run", "", "Run"}}},
        {"command with a phrase",
         [&](SheetWindowFixture& f) {
             // With the phrase still empty, Tab does not reach Run, so the rows have no entry for
             // it.
             f.state.setSheet(
                 SheetKind{SheetKind::CommandConfirm{confirmation("rm -rf build", &approved, &cancelled)}});
         },
         {{"Confirmation phrase", "", ""}, {"Cancel", "", "Cancel"}, {"Command", "", ""}}},
        {"clipboard write",
         [](SheetWindowFixture& f) {
             f.state.setSheet(SheetKind{SheetKind::ClipboardWrite{"text", "vim"}});
         },
         {{"Clipboard text", "", ""},
          {"Don’t Allow", "", "Don’t Allow"},
          {"Copy to Clipboard", "", "Copy to Clipboard"}}},
        {"host editor",
         [](SheetWindowFixture& f) { f.app.requestHostEditor(std::nullopt, f.state); },
         {{"Label", "Save", ""},
          {"Host name or address", "Save", ""},
          {"User (optional)", "Save", ""},
          {"Port (optional)", "Save", ""},
          {"ProxyJump (optional)", "Save", ""},
          {"Group (optional)", "Save", ""},
          {"Cancel", "Cancel", "Cancel"},
          {"Save", "Save", "Save"}}},
        {"snippet",
         [&](SheetWindowFixture& f) { f.app.requestSnippet(listing.id, std::nullopt, f.state); },
         {{"dir", "Insert at Prompt", ""},
          {"Command", "Insert at Prompt", ""},
          {"Cancel", "Cancel", "Cancel"},
          {"Review & Run…", "Review & Run…", "Review & Run…"},
          {"Insert at Prompt", "Insert at Prompt", "Insert at Prompt"}}},
        // The host list is one stop whose boxes take no focus; Space ticks its current row and presses
        // no button.
        {"fleet picker (the open button is off until a host is ticked)",
         [](SheetWindowFixture& f) { f.app.requestFleetPicker(f.state); },
         {{"ravlen::WindowedList", "", ""},
          {"Select All", "Select All", "Select All"},
          {"Cancel", "Cancel", "Cancel"}},
         false},
    };
    SheetWindowFixture fixture;
    testing::split(fixture.app, fixture.state, fixture.first, SplitAxis::horizontal);
    fixture.app.state().setSnippets({listing});
    fixture.app.state().setManualHosts({node});
    // Brings the window back to its starting state after each opening. Work that a button press
    // left due runs first, and only then are the sheet and the broadcast cleared, so anything that
    // work sets up is cleared as well.
    const auto settle = [&] {
        fixture.scheduler.advance(std::chrono::milliseconds(0));
        QCoreApplication::processEvents();
        fixture.state.setSheet(std::nullopt);
        fixture.state.setBroadcastTabs({});
    };
    test::forEachCase(cases, [&](const Case& c) {
        c.ask(fixture);
        ASSERT_NE(fixture.host().sheet(), nullptr);
        // The first pass only collects the stops, so a control added to a sheet without a row here
        // fails the case before any key is tried.
        std::vector<std::string> reached;
        for (QWidget* control : tabOrder(fixture))
            reached.push_back(controlName(control));
        settle();
        std::vector<std::string> listed;
        for (const Row& row : c.rows)
            listed.push_back(row.control);
        if (!c.inTabOrder) {
            std::sort(reached.begin(), reached.end());
            std::sort(listed.begin(), listed.end());
        }
        ASSERT_EQ(reached, listed) << "every control Tab reaches has its row";
        // The second pass opens the sheet anew for each row and key, since a press may close it.
        // The four paste rows with three keys make twelve openings.
        for (const Row& row : c.rows) {
            const std::vector<std::pair<std::string, QKeyCombination>> keys = {
                {"Return", QKeyCombination(Qt::Key_Return)},
                {"Enter", QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)},
                {"Space", QKeyCombination(Qt::Key_Space)},
            };
            for (const auto& [keyName, key] : keys) {
                SCOPED_TRACE(row.control + ", " + keyName);
                c.ask(fixture);
                SheetView* sheet = fixture.host().sheet();
                ASSERT_NE(sheet, nullptr);
                // The row's control is reached by Tab as a user would reach it, with no press at
                // all for the one the sheet opens on. The check after the loop catches a control
                // that 20 presses did not reach.
                for (int step = 0; step < 20 && controlName(fixture.keyboard()) != row.control; ++step)
                    fixture.press(Qt::Key_Tab);
                ASSERT_EQ(controlName(fixture.keyboard()), row.control);
                if (const QByteArray folder = qgetenv("RAVLEN_SCREENSHOT_DIR");
                    !folder.isEmpty() && c.name == "paste" && row.control == "Cancel" && keyName == "Return")
                    fixture.host().card()->grab().save(QString::fromLocal8Bit(folder) +
                                                       "/sheet-paste-cancel.png");
                // Records clicks by button name. The sheet is the context of the connections, so
                // they end with it, and the list is filled through a reference while it is still
                // in scope.
                std::vector<std::string> pressed;
                for (QAbstractButton* button : sheet->findChildren<QAbstractButton*>())
                    QObject::connect(button, &QAbstractButton::clicked, sheet,
                                     [&pressed, button] { pressed.push_back(controlName(button)); });
                fixture.press(key.key(), key.keyboardModifiers());
                const std::string& expected = keyName == "Space" ? row.onSpace : row.onReturn;
                // The whole list is compared, so a second click or a click on another button fails
                // too. Return in the snippet's "Command" area must give exactly one "Insert at
                // Prompt", and an empty expectation means no click at all.
                EXPECT_EQ(pressed,
                          expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
                settle();
            }
        }
    });
    // Two command cases share this counter. The plain one makes nine presses, three controls with
    // three keys, and only Space on Run approves; the one with a phrase approves nothing.
    EXPECT_EQ(approved, 1) << "only Space on the ringed Run";
    fixture.app.terminateAllSessions();
}

// The rename sheet has three stops, the title, Cancel and OK, so six presses go round twice and
// cross the point after the last control where the focus could escape to the window behind.
TEST(SheetHost, TabCyclesInsideTheCard) {
    SheetWindowFixture fixture;
    fixture.app.requestRenamePane(fixture.first, fixture.state);
    RenameSheet* sheet = fixture.shown<RenameSheet>();
    ASSERT_NE(sheet, nullptr);
    for (int step = 0; step < 6; ++step) {
        fixture.press(Qt::Key_Tab);
        EXPECT_TRUE(sheet->isAncestorOf(fixture.keyboard())) << "after " << step + 1 << " Tab presses";
    }
}

} // namespace
} // namespace ravlen
