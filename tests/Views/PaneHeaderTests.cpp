// The pane header and the pane note on a real model with real shells, offscreen: what the status
// item and the note show and in which order, the buttons, clicks, the context menu, the rename sheet
// and drops of other panes, sent as the drop events a drag delivers.

#include "KitTestSupport.h"
#include "PaneTestSupport.h"
#include "common/PaneModelSupport.h"

#include "AppCore/PaneDrag.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/LineLimitedLabel.h"
#include "Views/Kit/MiddleElidedLabel.h"
#include "Views/Kit/SnapshotScale.h"
#include "Views/Kit/StatusDot.h"
#include "Views/Kit/SymbolView.h"
#include "Views/Panes/PaneCanvasView.h"
#include "Views/Panes/PaneHeaderView.h"
#include "Views/Panes/PaneNoteView.h"
#include "Views/Panes/PaneView.h"
#include "Views/Panes/RoleBadge.h"
#include "Views/Panes/TerminalContainerView.h"
#include "common/CaseTable.h"
#include "common/DragAndDrop.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace ravlen::testing {
namespace {

// Builds headers and notes for the panes of a model, sends them clicks, menu triggers and drops,
// and reads both what the widgets show and what the model holds. A change to the model reaches the
// views through coalesced refreshes, so the event loop has to turn before a view is read, while
// tabs, layout and focus can be read right away. The tests on this fixture use views that stand
// alone, without a pane card; the PaneCard tests open real windows and check header and note in
// their place.
class PaneHeader : public ::testing::Test, public ModelFixture {
protected:
    // The model has to exist before header, note or started is called, since they all dereference
    // it.
    PaneHeader() { makeModel(); }

    // Sizes the header for the current density, as no pane card does it here. The caller owns the
    // view; held as a local, it goes before the fixture's model does. The pane id need not belong
    // to a pane of the model.
    std::unique_ptr<PaneHeaderView> header(const PaneID& pane, WindowState& window) {
        auto view = std::make_unique<PaneHeaderView>(pane, window, *model);
        view->resize(480, PaneHeaderView::heightFor(model->state().settings().density));
        view->show();
        QCoreApplication::processEvents();
        return view;
    }

    // The view is not shown here: it shows and hides itself as a note comes and goes, which tests
    // read through isHidden.
    std::unique_ptr<PaneNoteView> note(const PaneID& pane) {
        auto view = std::make_unique<PaneNoteView>(pane, *model);
        view->resize(480, 60);
        return view;
    }

    // Lets the views' coalesced refreshes run.
    static void settle() {
        // Two rounds, as a refresh run in the first may queue events that only the second
        // delivers.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    // Starts the process but does not wait for it, so a caller that needs a certain status has to
    // wait for that itself. The pane must have a session, as the pointer is dereferenced.
    TerminalSession& started(const PaneID& pane) {
        model->panes().startIfNeeded(pane);
        return *model->panes().session(pane);
    }
};

// The command is panes[0] and the focused shell beside it is panes[1]; tests rely on this order.
// The shell gets its id before the split because the focus is set by that id afterwards.
TabModel commandTab(const std::string& line) {
    TabModel tab = tabOf(SessionKind::command(line));
    PaneDescriptor shell;
    shell.id = PaneID::random();
    shell.kind = SessionKind::localShell();
    tab.split(tab.panes.front().id, SplitAxis::horizontal, shell, false);
    tab.focusedPane = shell.id;
    return tab;
}

// isVisibleTo asks whether the label would show if the header did, so the answer does not depend
// on the header being on screen. A hidden label counts as empty even if it still holds text.
QString visibleStatus(const PaneHeaderView& view) {
    return view.statusLabel()->isVisibleTo(&view) ? view.statusLabel()->text() : QString();
}

// False as soon as the widget, or a parent between it and the outer one, is hidden.
bool shown(const QWidget* widget, const QWidget& within) {
    return widget->isVisibleTo(&within);
}

TEST_F(PaneHeader, AnExitedCommandShowsItsStatusInTheHeaderAndANoteWithRestart) {
    WindowState* window = model->windows().openWindow(std::vector<TabModel>{commandTab("sh -c 'exit 3'")});
    const PaneID pane = firstPane(*window);
    auto view = header(pane, *window);
    auto paneNote = note(pane);
    EXPECT_FALSE(paneNote->hasNote()); // not started: nothing to report yet

    TerminalSession& session = started(pane);
    // The exit arrives through the event loop, and the views refresh later still, so the wait for
    // the session is followed by a settle for the views.
    ASSERT_TRUE(waitUntil([&] { return session.status().kind == SessionStatus::Kind::exited; }));
    settle();

    EXPECT_EQ(visibleStatus(*view), QStringLiteral("Exited (3)"));
    // With exit status 3 the text takes the theme's warning tone, not the secondary colour that an
    // idle shell gets.
    EXPECT_EQ(view->statusLabel()->palette().color(QPalette::WindowText),
              toQColor((WindowColours{model->state().theme(), RGBColor{}}).warningTone()));
    EXPECT_FALSE(shown(view->statusDot(), *view));
    EXPECT_EQ(view->kindIcon()->symbol(), "sparkle");
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Pane sh -c 'exit 3', ended"));

    ASSERT_TRUE(paneNote->hasNote());
    EXPECT_EQ(paneNote->textLabel()->fullText(), QStringLiteral("Exited (3)"));
    EXPECT_TRUE(shown(paneNote->actionButton(), *paneNote));
    EXPECT_EQ(paneNote->actionButton()->text(), QStringLiteral("Restart"));
    EXPECT_FALSE(shown(paneNote->dismissButton(), *paneNote)); // a status note cannot be dismissed

    // Restart runs the command again; it exits again and the note comes back with it.
    const auto exitsBefore = session.status();
    // The spy is in place before the click, so neither change can be missed. Waiting for the
    // exited status alone would end at once, because the session still has it from the first run.
    QSignalSpy statusChanges(&session, &TerminalSession::statusChanged);
    QTest::mouseClick(paneNote->actionButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return statusChanges.count() == 2; })); // running, then exited
    settle();
    EXPECT_EQ(session.status(), exitsBefore);
    EXPECT_TRUE(paneNote->hasNote());
}

// A note has two sources: text stored in the model and the session's own status. The two panes
// differ in the second one, so dismissing the stored text uncovers a status note in one and
// nothing in the other.
TEST_F(PaneHeader, AStoredNoteComesFirstAndDismissingItLeavesTheStatusNote) {
    WindowState* window = model->windows().openWindow(
        std::vector<TabModel>{commandTab("sh -c 'exit 3'"), tabOf(SessionKind::ssh("devbox"))});
    const PaneID command = firstPane(*window);
    const PaneID ssh = firstPane(*window, 1);
    TerminalSession& session = started(command);
    ASSERT_TRUE(waitUntil([&] { return session.status().kind == SessionStatus::Kind::exited; }));
    // The case without a status note depends on this: the ssh pane must not have been started by
    // opening the window.
    ASSERT_EQ(model->panes().session(ssh)->status().kind, SessionStatus::Kind::notStarted);

    struct Case {
        const char* name;
        PaneID pane;
        const char* action;
        const char* statusNote; // what shows once the stored note is dismissed
    };
    // Both cases store the same text, so the button's title comes from the pane: Reconnect for
    // ssh, Restart for a command. A null statusNote means that the view must disappear.
    const Case cases[] = {{"ssh pane that never started", ssh, "Reconnect", nullptr},
                          {"exited command pane", command, "Restart", "Exited (3)"}};
    test::forEachCase(cases, [&](const Case& item) {
        // The tags in the text would turn into bold type if the label read it as rich text.
        model->panes().setPaneNote(item.pane, "devbox: Connection closed by remote host <b>now</b>");
        auto paneNote = note(item.pane);
        ASSERT_TRUE(paneNote->hasNote());
        EXPECT_EQ(paneNote->textLabel()->fullText(),
                  QStringLiteral("devbox: Connection closed by remote host <b>now</b>"));
        EXPECT_EQ(paneNote->textLabel()->textFormat(), Qt::PlainText);
        EXPECT_EQ(paneNote->actionButton()->text(), QString::fromUtf8(item.action));
        EXPECT_TRUE(shown(paneNote->dismissButton(), *paneNote));

        QTest::mouseClick(paneNote->dismissButton(), Qt::LeftButton);
        settle();
        // Dismissing removes the entry from the model, not just from this view, so a view built
        // later would not bring the note back.
        EXPECT_EQ(model->panes().paneNotes().count(item.pane), 0u);
        ASSERT_EQ(paneNote->hasNote(), item.statusNote != nullptr);
        // Checked apart from hasNote: a view without a note must be hidden, not left as an empty
        // strip.
        EXPECT_EQ(paneNote->isHidden(), item.statusNote == nullptr);
        if (item.statusNote) {
            EXPECT_EQ(paneNote->textLabel()->fullText(), QString::fromUtf8(item.statusNote));
            EXPECT_FALSE(shown(paneNote->dismissButton(), *paneNote));
            EXPECT_TRUE(shown(paneNote->actionButton(), *paneNote));
        }
    });
}

// One header is taken through all the states in turn, so every step also shows that the parts of
// the state before it have gone.
TEST_F(PaneHeader, TheStatusItemShowsACompletionThenARunningJobThenThePlainState) {
    WindowState* window = model->windows().openWindow(std::vector<TabModel>{panesTab(2)});
    const PaneID pane = firstPane(*window);
    auto view = header(pane, *window);
    EXPECT_EQ(visibleStatus(*view), QStringLiteral("Not started"));

    const auto running = startSleeping(*model, pane);
    ASSERT_TRUE(running);
    settle();
    EXPECT_TRUE(shown(view->statusDot(), *view));
    // A job in the foreground makes the session busy. The label then names the job instead of the
    // shell and takes the pane's accent colour.
    EXPECT_EQ(view->statusDot()->activity(), SessionActivity::busy);
    EXPECT_EQ(visibleStatus(*view), QStringLiteral("sleep"));
    EXPECT_EQ(view->statusLabel()->palette().color(QPalette::WindowText), toQColor(model->accent(pane)));
    EXPECT_FALSE(shown(view->completionIcon(), *view));
    EXPECT_TRUE(view->accessibleName().endsWith(QStringLiteral(", task running")));

    // The sleep is still running here, so the completion has to win over the busy dot. 125.4
    // seconds read as 2m 5s: two minutes are 120, and of the remaining 5.4 the fraction is not
    // shown.
    model->panes().setCompletions({{pane, CommandCompletion{Uuid::random(), "make", 125.4}}});
    settle();
    EXPECT_NE(view->findChild<SnapshotScaleOverlay*>(), nullptr); // the badge grows in
    EXPECT_TRUE(shown(view->completionIcon(), *view));
    EXPECT_FALSE(shown(view->statusDot(), *view));
    EXPECT_EQ(visibleStatus(*view), QStringLiteral("make ended · 2m 5s"));

    // When the badge goes and the job ends, the idle shell shows its process name.
    model->panes().setCompletions({});
    // This is the Ctrl-C character. The terminal turns it into an interrupt for the foreground
    // job, so sleep ends while the shell goes on.
    running->session->send("\x03");
    // Each poll samples the sessions afresh, so the wait does not hang on the pace of any timed
    // sampling.
    ASSERT_TRUE(waitUntil([&] {
        model->panes().sampleSessions();
        return !running->session->hasForegroundJob();
    }));
    settle();
    EXPECT_FALSE(shown(view->statusDot(), *view));
    EXPECT_EQ(visibleStatus(*view), QStringLiteral("sh"));
    EXPECT_EQ(view->statusLabel()->palette().color(QPalette::WindowText),
              (WindowColours{model->state().theme(), RGBColor{}}).secondaryText());
    EXPECT_TRUE(view->accessibleName().endsWith(QStringLiteral(", idle")));
}

// The random id belongs to no pane, so session lookups find nothing. The header must fall back to
// the terminal icon, the title Session and the ended state rather than rely on a session being
// there.
TEST_F(PaneHeader, APaneWithoutASessionShowsNoStatusNoteOrAction) {
    WindowState* window = model->windows().openWindow(std::vector<TabModel>{panesTab(2)});
    const PaneID gone = PaneID::random();
    auto view = header(gone, *window);
    EXPECT_EQ(visibleStatus(*view), QString());
    EXPECT_EQ(view->kindIcon()->symbol(), "terminal");
    EXPECT_EQ(view->accessibleName(), QStringLiteral("Pane Session, ended"));
    EXPECT_FALSE(note(gone)->hasNote());
}

TEST_F(PaneHeader, TitleRoleAndHostArePlainTextAndTheHeightFollowsTheDensity) {
    TabModel tab = panesTab(2);
    // Tags would vanish in rich text, and a lone ampersand can be taken for a shortcut mark, so
    // the title holds both and must come out unchanged.
    tab.panes[0].customTitle = "<i>build</i> & test";
    tab.panes[0].role = "Editor";
    tab.panes[1].kind = SessionKind::ssh("db<1>");
    // A saved host named with markup: ssh would refuse such a host name, but the name only finds the
    // profile, which reaches a plain address.
    SSHHostProfile db;
    db.id = Uuid::random();
    db.label = "db<1>";
    db.host = "127.0.0.1";
    // The hosts go in before the window opens, so the profile can already be found when the ssh
    // pane is set up.
    model->state().setManualHosts({db});
    WindowState* window = model->windows().openWindow(std::vector<TabModel>{tab});
    auto first = header(tab.panes[0].id, *window);
    auto second = header(tab.panes[1].id, *window);

    EXPECT_EQ(first->titleLabel()->fullText(), QStringLiteral("<i>build</i> & test"));
    EXPECT_EQ(first->titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_TRUE(shown(first->roleBadge(), *first));
    // The role is stored as Editor; the capitals belong to the display only.
    EXPECT_EQ(first->roleBadge()->shownText(), QStringLiteral("EDITOR"));
    EXPECT_FALSE(shown(first->hostLabel(), *first));
    EXPECT_EQ(second->kindIcon()->symbol(), "network");
    EXPECT_FALSE(shown(second->roleBadge(), *second));
    EXPECT_TRUE(shown(second->hostLabel(), *second));
    EXPECT_EQ(second->hostLabel()->text(), QStringLiteral("db<1>"));
    EXPECT_EQ(second->hostLabel()->textFormat(), Qt::PlainText);

    // The focused pane's title is semibold in the foreground; the other regular and secondary.
    EXPECT_TRUE(first->isFocused());
    EXPECT_EQ(first->titleLabel()->font().weight(), QFont::DemiBold);
    EXPECT_EQ(second->titleLabel()->font().weight(), QFont::Normal);
    EXPECT_EQ(first->titleLabel()->palette().color(QPalette::WindowText),
              toQColor(model->state().theme().foreground));

    // The fixture set this height through heightFor. The 28 below comes from the header itself,
    // which follows the density setting without another resize from outside.
    EXPECT_EQ(first->height(), 24);
    AppSettings settings = model->state().settings();
    settings.density = ChromeDensity::expanded;
    model->state().setSettings(settings);
    settle();
    EXPECT_EQ(first->height(), 28);
}

TEST_F(PaneHeader, ClicksFocusDoubleClicksZoomAndTheButtonsShowOnHoverOrFocus) {
    WindowState* window = model->windows().openWindow(std::vector<TabModel>{panesTab(2)});
    const PaneID first = firstPane(*window);
    const PaneID second = window->tabs()[0].panes[1].id;
    auto view = header(second, *window);
    pointerLeaves(*view); // wherever the pointer was left
    EXPECT_FALSE(view->isFocused());
    EXPECT_FALSE(view->showsButtons());
    // The button is hidden only once its fade has ended, so this waits, while showsButtons above
    // changes at once.
    EXPECT_TRUE(waitUntil([&] { return !shown(view->closeButton(), *view); }));
    EXPECT_FALSE(shown(view->zoomButton(), *view));

    // They fade in at once on hover, and out (then hide, taking no clicks) when the pointer goes.
    const auto opacity = [&] { return view->closeButton()->opacity(); };
    pointerEnters(*view);
    EXPECT_TRUE(view->showsButtons());
    EXPECT_TRUE(shown(view->closeButton(), *view));
    EXPECT_TRUE(shown(view->zoomButton(), *view));
    EXPECT_TRUE(waitUntil([&] { return opacity() == 1.0; }));
    pointerLeaves(*view);
    EXPECT_FALSE(view->showsButtons());
    EXPECT_TRUE(waitUntil([&] { return !shown(view->closeButton(), *view); }));
    EXPECT_EQ(opacity(), 0.0);

    // A point clear of both buttons, where a press means the header and not one of its actions.
    const QPoint onTitle = view->titleLabel()->geometry().center();
    QTest::mouseClick(view.get(), Qt::LeftButton, {}, onTitle);
    EXPECT_EQ(window->focusedPane(), second);
    EXPECT_EQ(window->selectedTab()->zoomedPane, std::nullopt);
    settle();
    EXPECT_TRUE(view->isFocused());
    // The pointer has left by now, so it is the focus alone that keeps the buttons up.
    EXPECT_TRUE(shown(view->closeButton(), *view));
    EXPECT_EQ(view->zoomButton()->help(), QStringLiteral("Zoom Pane"));

    // The focus goes back to the other pane, so that the double click has to move it as well as
    // zoom.
    model->focus(first, *window);
    QTest::mouseDClick(view.get(), Qt::LeftButton, {}, onTitle);
    EXPECT_EQ(window->focusedPane(), second);
    EXPECT_EQ(window->selectedTab()->zoomedPane, second);
    settle();
    EXPECT_EQ(view->zoomButton()->help(), QStringLiteral("Restore Panes"));
    EXPECT_EQ(view->zoomButton()->symbol(), "arrow.down.right.and.arrow.up.left");

    // The zoom button toggles. The second pane is zoomed at this point, so the click restores the
    // layout and leaves no pane zoomed.
    QTest::mouseClick(view->zoomButton(), Qt::LeftButton);
    EXPECT_EQ(window->selectedTab()->zoomedPane, std::nullopt);

    // Closing takes the session along with the pane, so the lookup gives null. The header itself
    // lives on until the end of the test, with its pane gone.
    QTest::mouseClick(view->closeButton(), Qt::LeftButton);
    EXPECT_EQ(window->tabs()[0].panes.size(), 1u);
    EXPECT_EQ(model->panes().session(second), nullptr);
}

// The menu's entries, "-" for a separator, with the disabled ones marked "(off)".
std::vector<std::string> entries(QMenu& menu) {
    std::vector<std::string> result;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator())
            result.push_back("-");
        else
            result.push_back(action->text().toStdString() + (action->isEnabled() ? "" : " (off)"));
    }
    return result;
}

// Gives the first action with this title, or null when there is none. The title is read as UTF-8
// because some entries end in an ellipsis character.
QAction* entry(QMenu& menu, const char* title) {
    for (QAction* action : menu.actions()) {
        if (action->text() == QString::fromUtf8(title))
            return action;
    }
    return nullptr;
}

TEST_F(PaneHeader, TheMenuOffersThePanesCommandsAsTheTabAndWindowAllow) {
    // The first tab has two panes and the second only one, which gives the first two cases their
    // difference.
    WindowState* window = model->windows().openWindow(std::vector<TabModel>{panesTab(2), shellTab()});
    auto quick = std::make_unique<CountingQuickTerminal>(std::vector<TabModel>{panesTab(2)});
    // The reference is taken before ownership moves to the model. The object stays where it is on
    // the heap, so the reference remains good under the new owner.
    WindowState& quickWindow = quick->windowState;
    model->setQuickTerminal(std::move(quick));

    struct Case {
        const char* name;
        WindowState* window;
        PaneID pane;
        std::vector<std::string> expected;
    };
    // A lone pane already has its tab to itself, so moving it to a new tab is off. In the quick
    // terminal it is the move to a new window that is off, although its tab has two panes.
    const Case cases[] = {
        {"two panes",
         window,
         firstPane(*window),
         {"Rename Session…", "Duplicate Session", "Restart Session", "-", "Move Pane to New Tab",
          "Move Pane to New Window", "-", "Close Pane"}},
        {"one pane",
         window,
         firstPane(*window, 1),
         {"Rename Session…", "Duplicate Session", "Restart Session", "-", "Move Pane to New Tab (off)",
          "Move Pane to New Window", "-", "Close Pane"}},
        {"quick terminal",
         &quickWindow,
         firstPane(quickWindow),
         {"Rename Session…", "Duplicate Session", "Restart Session", "-", "Move Pane to New Tab",
          "Move Pane to New Window (off)", "-", "Close Pane"}},
    };
    test::forEachCase(cases, [&](const Case& item) {
        auto view = header(item.pane, *item.window);
        // The caller owns the menu. Being declared after the view, it is destroyed before it.
        std::unique_ptr<QMenu> menu(view->makeMenu());
        EXPECT_EQ(entries(*menu), item.expected);
    });

    // The items act on the header's pane, not on the focused one.
    const PaneID unfocused = window->tabs()[0].panes[1].id;
    auto view = header(unfocused, *window);
    std::unique_ptr<QMenu> menu(view->makeMenu());
    entry(*menu, "Move Pane to New Tab")->trigger();
    // The new tab goes in right behind the one the pane came from: the moved pane is in tab 1, and
    // the single shell that was there is now in tab 2.
    ASSERT_EQ(window->tabs().size(), 3u);
    EXPECT_EQ(window->tabs()[1].panes.front().id, unfocused);
    EXPECT_EQ(window->tabs()[0].panes.size(), 1u);
}

TEST_F(PaneHeader, RenameStartsFromTheCustomTitleElseTheShownTitle) {
    TabModel tab = commandTab("make test");
    // Only the shell, panes[1], gets a custom title. The command pane has none, so its shown title
    // is the command line itself.
    tab.panes[1].customTitle = "logs";
    WindowState* window = model->windows().openWindow(std::vector<TabModel>{tab});
    struct Case {
        const char* name;
        PaneID pane;
        std::string expected;
    };
    const Case cases[] = {{"custom title", tab.panes[1].id, "logs"},
                          {"shown title", tab.panes[0].id, "make test"}};
    test::forEachCase(cases, [&](const Case& item) {
        auto view = header(item.pane, *window);
        std::unique_ptr<QMenu> menu(view->makeMenu());
        // Renaming puts a sheet on the window's state instead of opening a dialog here, so its
        // contents can be read directly. The sheet's value can hold other kinds, for which get_if
        // gives null.
        entry(*menu, "Rename Session…")->trigger();
        ASSERT_TRUE(window->sheet());
        const auto* rename = std::get_if<SheetKind::RenamePane>(&window->sheet()->value);
        ASSERT_NE(rename, nullptr);
        EXPECT_EQ(rename->pane, item.pane);
        EXPECT_EQ(rename->current, item.expected);
        // Cleared so that the next case cannot pass on the sheet this one left.
        window->setSheet(std::nullopt);
    });
}

TEST_F(PaneHeader, ADragCarriesThePanePayloadInUpperCase) {
    // The id is parsed from lower case, so the capitals in the payload must come from the code
    // that writes it.
    const PaneID pane(*Uuid::parse("0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"));
    std::unique_ptr<QMimeData> data(PaneHeaderView::dragData(pane));
    EXPECT_EQ(data->text(), QStringLiteral("ravlen-pane:0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"));
}

// Delivers a drag of `text` to the header as a drag that enters and drops; true when both were taken.
bool dropOn(QWidget& view, const QString& text) {
    const test::DropOutcome outcome = test::deliverTextDrop(view, text, Qt::MoveAction);
    // A target that takes the drag on entering but refuses the drop, or the other way round, fails
    // here, even where the caller looks only at the combined result.
    EXPECT_EQ(outcome.entered, outcome.dropped) << text.toStdString();
    return outcome.entered && outcome.dropped;
}

// The id is not checked against the model, so a random one gives a well-formed payload for a pane
// that does not exist.
QString payload(const PaneID& pane) {
    return QString::fromStdString(PaneDrag::panePayload(pane));
}

TEST_F(PaneHeader, APaneOfTheSameTabDroppedOnTheHeaderSwapsPlaces) {
    WindowState* window = model->windows().openWindow(std::vector<TabModel>{panesTab(3)});
    // The order is taken from the layout, which holds the places of the panes, not from the tab's
    // list of panes.
    const auto before = window->tabs()[0].layout.panes();
    auto view = header(before[2], *window);
    // Pane 0 is dropped on the header of pane 2. The two trade places and the middle one stays: 0,
    // 1, 2 becomes 2, 1, 0.
    EXPECT_TRUE(dropOn(*view, payload(before[0])));
    const std::vector<PaneID> swapped{before[2], before[1], before[0]};
    EXPECT_EQ(window->tabs()[0].layout.panes(), swapped);
    EXPECT_EQ(window->focusedPane(), before[0]); // a swap leaves the focus alone
}

TEST_F(PaneHeader, APaneOfAnotherWindowMovesRightOfTheHeadersPaneAndItsEmptyTabGoes) {
    WindowState* target = model->windows().openWindow(std::vector<TabModel>{panesTab(2)});
    // The moved pane is alone in the first tab, so taking it away empties that tab. The second tab
    // keeps the window open.
    WindowState* source = model->windows().openWindow(std::vector<TabModel>{shellTab(), panesTab(2)});
    const PaneID moved = firstPane(*source);
    const auto targetPanes = target->tabs()[0].layout.panes();
    // Taken before the drop to compare afterwards: the move must hand over the running session,
    // not make a new one.
    TerminalSession* session = model->panes().session(moved);
    auto view = header(targetPanes[0], *target);

    EXPECT_TRUE(dropOn(*view, payload(moved)));
    // The pane goes in directly behind the one whose header took the drop, not at the end of the
    // tab.
    const std::vector<PaneID> expected{targetPanes[0], moved, targetPanes[1]};
    EXPECT_EQ(target->tabs()[0].layout.panes(), expected);
    EXPECT_EQ(target->focusedPane(), moved);
    EXPECT_EQ(model->panes().session(moved), session); // the pane keeps its session
    ASSERT_EQ(source->tabs().size(), 1u);              // its emptied tab went
    EXPECT_EQ(source->tabs()[0].panes.size(), 2u);

    // The last pane of a window takes the window with it.
    WindowState* lone = model->windows().openWindow(std::vector<TabModel>{shellTab()});
    // The id is copied first, because the window it is read from goes away with this drop.
    const PaneID last = firstPane(*lone);
    EXPECT_TRUE(dropOn(*view, payload(last)));
    // The window is gone by now, so its pointer is only compared with the list and not
    // dereferenced.
    EXPECT_EQ(std::count(model->windows().list().begin(), model->windows().list().end(), lone), 0);
    // Two panes at the start and two moved in make four.
    EXPECT_EQ(target->tabs()[0].layout.panes().size(), 4u);
}

TEST_F(PaneHeader, DropsOfItsOwnPaneBadPayloadsAndGonePanesChangeNothing) {
    WindowState* window = model->windows().openWindow(std::vector<TabModel>{panesTab(2)});
    const auto panes = window->tabs()[0].layout.panes();
    auto view = header(panes[0], *window);
    // A copy, not a reference, so that it keeps the old state for the comparison after each drop.
    const std::vector<TabModel> before = window->tabs();

    struct Case {
        const char* name;
        QString text;
        bool taken;
    };
    // The last field says whether the drop is accepted, not whether it does anything. A payload
    // for a pane that has gone is well formed and is accepted, but leaves the tabs as they were.
    // The pane's own payload and text of another form are refused.
    const Case cases[] = {
        {"own pane", payload(panes[0]), false},
        {"bad uuid", QStringLiteral("ravlen-pane:not-a-uuid"), false},
        {"tab payload", QString::fromStdString(PaneDrag::tabPayload(window->tabs()[0].id)), false},
        {"plain text", QStringLiteral("ls -la"), false},
        {"pane gone", payload(PaneID::random()), true},
    };
    test::forEachCase(cases, [&](const Case& item) {
        EXPECT_EQ(dropOn(*view, item.text), item.taken);
        EXPECT_EQ(window->tabs(), before);
    });
}

TEST(PaneCard, ShowsTheHeaderOnlyAmongSeveralPanesAndTheNoteOverTheBottomOfTheTerminal) {
    WindowFixture fixture;
    WindowState& state = fixture.open(std::vector<TabModel>{panesTab(2)});
    WindowFixture::windowOf(state).resize(900, 600);
    const auto panes = state.tabs()[0].layout.panes();
    for (const PaneID& pane : panes) {
        PaneView* card = paneViewOf(state, pane);
        ASSERT_NE(card, nullptr);
        ASSERT_NE(card->header(), nullptr);
        EXPECT_EQ(card->header()->pane(), pane);
        EXPECT_EQ(card->header()->geometry(), QRect(0, 0, card->width(), 24));
        // The terminal starts where the header ends: the header covers rows 0 to 23, so the
        // terminal's top is 24.
        EXPECT_EQ(card->terminalContainer()->geometry().top(), 24);
        EXPECT_TRUE(card->note()->isHidden());
    }

    // The focused header draws its buttons.
    PaneHeaderView& focused = *paneViewOf(state, panes[0])->header();
    ASSERT_TRUE(focused.showsButtons());
    // Paints the header into a picture and counts the pixels of the close button that stand out
    // from the strip. Visibility flags alone would not show that anything is drawn there.
    const QImage picture = focused.grab().toImage();
    const QColor background = picture.pixelColor(focused.width() / 2, 2);
    // The button's corner is mapped into the header's coordinates, since the picture covers the
    // header and starts at its top left.
    const QRect button(focused.closeButton()->mapTo(&focused, QPoint(0, 0)), focused.closeButton()->size());
    int drawn = 0;
    for (int y = button.top(); y <= button.bottom(); ++y) {
        for (int x = button.left(); x <= button.right(); ++x)
            drawn += testing::near(picture.pixelColor(x, y), background, 24) ? 0 : 1;
    }
    EXPECT_GT(drawn, 4);

    // A stored note floats over the bottom of the terminal, inside the card.
    fixture.model->panes().setPaneNote(panes[1], "devbox: Connection refused");
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    PaneView* card = paneViewOf(state, panes[1]);
    ASSERT_FALSE(card->note()->isHidden());
    const QRect note = card->note()->geometry();
    // QRect counts its bottom as the last row inside, so a note flush with the card ends at height
    // - 1.
    EXPECT_EQ(note.bottom(), card->height() - 1);
    EXPECT_GT(note.top(), card->terminalContainer()->geometry().top());
    EXPECT_EQ(card->note()->textLabel()->fullText(), QStringLiteral("devbox: Connection refused"));

    // The header follows the model: the title, then gone with the second pane or with headers off.
    fixture.model->renamePane(panes[1], "logs");
    QCoreApplication::processEvents();
    EXPECT_EQ(card->header()->titleLabel()->fullText(), QStringLiteral("logs"));
    AppSettings settings = fixture.model->state().settings();
    // Turning headers off makes header() give null rather than a hidden widget, so it is fetched
    // anew after each change and not kept.
    settings.showPaneHeaders = false;
    fixture.model->state().setSettings(settings);
    QCoreApplication::processEvents();
    EXPECT_EQ(paneViewOf(state, panes[1])->header(), nullptr);
    settings.showPaneHeaders = true;
    fixture.model->state().setSettings(settings);
    QCoreApplication::processEvents();
    ASSERT_NE(paneViewOf(state, panes[1])->header(), nullptr);
    // The setting is on again here, so the header can only go because a single pane is left.
    fixture.model->closePane(panes[0], state, true);
    QCoreApplication::processEvents();
    EXPECT_EQ(paneViewOf(state, panes[1])->header(), nullptr);
}

// The header's strip follows the card's rounded top corners: outside the curve shows what lies behind
// the card, as the card's own bottom corners do, not the strip's colour.
TEST(PaneCard, TheHeaderStripFollowsTheCardsRoundedCorners) {
    WindowFixture fixture;
    WindowState& state = fixture.open(std::vector<TabModel>{panesTab(2)});
    WindowFixture::windowOf(state).resize(900, 600);
    PaneView* card = paneViewOf(state, state.tabs()[0].layout.panes()[1]);
    ASSERT_NE(card, nullptr);
    ASSERT_NE(card->header(), nullptr);
    const QImage picture = card->grab().toImage();
    // The middle of the top edge, far from both corners, gives the plain colour of the strip.
    const QColor strip = picture.pixelColor(card->width() / 2, 2);
    // The outermost pixel at the bottom right lies outside the curve, so it serves as the sample
    // of what is behind the card.
    const QColor behind = picture.pixelColor(card->width() - 1, card->height() - 1);
    for (const QPoint corner : {QPoint(0, 0), QPoint(card->width() - 1, 0)}) {
        EXPECT_FALSE(testing::near(picture.pixelColor(corner), strip, 8)) << corner.x();
        EXPECT_TRUE(testing::near(picture.pixelColor(corner), behind, 8)) << corner.x();
    }
    // Below the curve the strip reaches the card's edge (inside the ring's hairline).
    EXPECT_TRUE(testing::near(picture.pixelColor(3, 12), strip, 8));
}

// A refused profile's note in a narrow pane: every word of it shows, wrapped over as many lines as it
// takes, none cut off.
TEST_F(PaneHeader, ARefusedProfilesNoteWrapsWholeInANarrowPane) {
    SSHHostProfile broken;
    broken.id = Uuid::random();
    broken.label = "staging-database-eu-west";
    broken.host = "127.0.0.1";
    // ssh would read a user name that starts with a dash as an option. The profile is refused for
    // it, and the pane gets the fallback shell and a stored note.
    broken.user = "-oProxyCommand=touch";
    model->state().setManualHosts({broken});
    WindowState* window =
        model->windows().openWindow(std::vector<TabModel>{tabOf(SessionKind::ssh(broken.host, broken.id))});
    const PaneID pane = firstPane(*window);
    // The session has to be made first, because the fallback and the note read below come with it.
    model->panes().ensureSession(*window->tabs()[0].descriptor(pane));
    ASSERT_TRUE(model->panes().runsFallbackShell(pane));
    const QString text = QString::fromStdString(model->panes().paneNotes().at(pane));
    EXPECT_FALSE(text.contains(QStringLiteral(".)"))) << text.toStdString();

    auto paneNote = note(pane);
    // One view goes through all the widths from wide to narrow, so it has to wrap its text again
    // each time.
    for (const int width : {480, 300, 220}) {
        SCOPED_TRACE(width);
        // As the pane lays its note out.
        paneNote->fitWidth(width);
        paneNote->show();
        settle();
        // The height depends on how many lines the text takes at this width, so it is asked for
        // after the width has been fitted.
        paneNote->resize(width, paneNote->heightForWidth(width));
        settle();
        const QString shownText = paneNote->textLabel()->text();
        // This character is the ellipsis, the mark of a shortened text.
        EXPECT_FALSE(shownText.contains(QChar(0x2026))) << shownText.toStdString();
        // Wrapping may put a line break where a space was, so line breaks and spaces are taken out
        // before comparing. What remains must match letter by letter, which would show up any word
        // lost on the way.
        EXPECT_EQ(QString(shownText).replace(QLatin1Char('\n'), QString()).remove(QLatin1Char(' ')),
                  QString(text).remove(QLatin1Char(' ')));
        // The label must be at least as tall as its lines together, for example three times the
        // line spacing for three lines, or the last one would be cut off.
        EXPECT_GE(paneNote->textLabel()->height(), paneNote->textLabel()->shownLineCount() *
                                                       paneNote->textLabel()->fontMetrics().lineSpacing());
        EXPECT_TRUE(shown(paneNote->actionButton(), *paneNote));
        EXPECT_EQ(paneNote->isStacked(), width < PaneNoteView::stackedBelowWidth);
        paneNote->grab().save(QStringLiteral("/tmp/ravlen-note-%1.png").arg(width));
    }
}

// The fleet picker's panes are named after their hosts and badged HOST. One whose saved host is refused
// runs a local shell: its header shows neither, while the valid one beside it keeps both.
TEST_F(PaneHeader, AFleetPaneRunningTheLocalShellShowsNoHostNameOrBadge) {
    // Waits until the SSH config has been read, so that this cannot change the known hosts halfway
    // through the test.
    ASSERT_TRUE(waitUntil([&] { return model->state().hasReadSSHConfig(); }));
    SSHHostProfile refused;
    refused.id = Uuid::random();
    refused.label = "refused";
    refused.host = "127.0.0.2";
    refused.user = "-oProxyCommand=touch";
    // Starts as a copy, then gets its own id, label, host and user. The id matters most, as the
    // fleet below names its profiles by it.
    SSHHostProfile valid = refused;
    valid.id = Uuid::random();
    valid.label = "valid";
    valid.host = "127.0.0.3";
    valid.user = "deploy";
    model->state().setManualHosts({refused, valid});
    WindowState* anchor = model->windows().openWindow(std::vector<TabModel>{shellTab()});
    model->openFleet({{refused.host, refused.id}, {valid.host, valid.id}}, *anchor);
    // The fleet opens in a window of its own, found at the end of the list, and not in the anchor.
    WindowState& fleet = *model->windows().list().back();
    const std::vector<PaneID> panes = fleet.tabs()[0].layout.panes();
    ASSERT_EQ(panes.size(), 2u);

    struct Case {
        const char* name;
        PaneID pane;
        const char* host;
        bool remote;
    };
    // The panes lie in the order in which the hosts were handed over, so the refused one comes
    // first.
    const Case cases[] = {{"refused", panes[0], "127.0.0.2", false}, {"valid", panes[1], "127.0.0.3", true}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        auto view = header(item.pane, fleet);
        settle();
        EXPECT_EQ(shown(view->roleBadge(), *view), item.remote);
        // Both sides are truth values: the valid pane's title must equal its host, and the refused
        // pane's must not, since a local shell under that name would pass for the remote host.
        EXPECT_EQ(view->titleLabel()->fullText() == QString::fromUtf8(item.host), item.remote)
            << view->titleLabel()->fullText().toStdString();
        EXPECT_EQ(shown(view->hostLabel(), *view), item.remote);
    }
}

} // namespace
} // namespace ravlen::testing
