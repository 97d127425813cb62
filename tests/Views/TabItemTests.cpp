// The tab items of a real window: badge, subtitle, mark and close button, drops that reorder tabs and
// drops that are refused, the context menu, the spoken labels and the completion pulse. Sessions are
// real shells on pseudo-terminals.

#include "KitTestSupport.h"
#include "TabBarTestSupport.h"

#include "AppCore/PaneDrag.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/StatusDot.h"
#include "Views/Kit/SymbolView.h"
#include "Views/TabBar/CapsuleLabel.h"
#include "Views/TabBar/TabItemTexts.h"
#include "common/CaseTable.h"
#include "common/DragAndDrop.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace ravlen {
namespace {

using testing::StripFixture;
using testing::waitUntil;

// A drag of `text` entering the item and dropped on it, as the platform delivers them; whether the
// drop was taken.
bool drop(TabItemView& item, const QString& text) {
    // The outcome has two halves: whether the item accepted the drag on entry and whether it took
    // the drop. Both must hold, so a refusal at either stage reads as false to the callers.
    const test::DropOutcome outcome = test::deliverTextDrop(item, text, Qt::MoveAction);
    return outcome.entered && outcome.dropped;
}

// The text comes from the production encoder, so the drop tests use the form that real drags
// carry. Only the tests of malformed or foreign payloads spell a prefix out by hand.
QString tabPayload(const TabID& tab) {
    return QString::fromStdString(PaneDrag::tabPayload(tab));
}

// The badge counts panes, not splits: one pane split twice gives 1 + 2 = 3. The spoken name
// carries the noun, while the visible text is the bare number.
TEST(TabItem, PaneCountBadgeShowsFromTwoPanes) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs();
    TabItemView& item = StripFixture::itemOf(state, 0);
    EXPECT_FALSE(item.paneCountBadge()->isVisible()) << "one pane, no badge";

    const PaneID first = testing::firstPane(state);
    ASSERT_TRUE(fixture.model->splitPane(first, SplitAxis::horizontal, SessionKind::localShell(), state));
    ASSERT_TRUE(fixture.model->splitPane(first, SplitAxis::vertical, SessionKind::localShell(), state));
    StripFixture::settle(state);
    ASSERT_TRUE(item.paneCountBadge()->isVisible());
    EXPECT_EQ(item.paneCountBadge()->text(), "3");
    EXPECT_EQ(item.paneCountBadge()->accessibleName(), "3 panes");
    // right() is the title's last pixel column, so a greater x puts the badge wholly after the
    // title with no shared column.
    EXPECT_GT(item.paneCountBadge()->x(), item.titleLabel()->geometry().right());
}

TEST(TabItem, SubtitleNamesTheFinishedCommandTheEndedStatusOrTheProgramAndHost) {
    StripFixture fixture;
    fixture.makeModel();
    // The subtitle exists only at the expanded density; the end of this test switches to compact
    // and sees the line disappear.
    fixture.changeSettings([](AppSettings& settings) { settings.density = ChromeDensity::expanded; });
    WindowState& state = fixture.open(std::vector<TabModel>{
        testing::shellTab(), testing::shellTab(), testing::tabOf(SessionKind::command("exit 1")),
        testing::tabOf(SessionKind::ssh("build-host")), testing::shellTab()});
    AppModel& model = *fixture.model;
    // The pane is looked up at each call by tab index, which stays valid here because the test
    // never reorders or closes a tab.
    const auto pane = [&](std::size_t tab) { return testing::firstPane(state, tab); };

    // 0: a finished command; 1: a shell running sleep; 2: a process that exited with 1;
    // 3: an ssh pane not started yet; 4: a pane whose session is gone.
    model.panes().setCompletions({{pane(0), CommandCompletion{Uuid::random(), "make", 125}}});
    model.panes().startIfNeeded(pane(1));
    // The carriage return stands for the Enter key; without it the shell would hold the text on
    // its input line and start nothing.
    model.panes().session(pane(1))->send("sleep 30\r");
    model.panes().startIfNeeded(pane(2));
    model.panes().discardSession(pane(4));
    // Both conditions depend on real processes, so they are polled. Sampling happens inside the
    // predicate because the foreground name has to be taken again on each attempt; the wait ends
    // when sleep is in front in tab 1 and tab 2's command has exited.
    ASSERT_TRUE(waitUntil([&] {
        model.panes().sampleSessions();
        return model.panes().session(pane(1))->foregroundProcessName() == "sleep" &&
               model.panes().session(pane(2))->status().kind == SessionStatus::Kind::exited;
    }));
    StripFixture::settle(state);

    struct Case {
        std::string name;
        std::size_t tab;
        QString subtitle;
    };
    // Each row puts its tab in a different state, so one pass covers the order of choice: a
    // completion, then the foreground program, then the exit status, then the fallback "shell"
    // with the host added for ssh. With no session the text is a single space, not an empty
    // string, and the label stays visible.
    const std::vector<Case> cases{
        {"completion", 0, QStringLiteral("make ended · 2m 5s")},
        {"foreground program", 1, QStringLiteral("sleep")},
        {"exit status 1", 2, QStringLiteral("Exited (1)")},
        {"no foreground name, ssh host", 3, QStringLiteral("shell · build-host")},
        {"no session", 4, QStringLiteral(" ")},
    };
    test::forEachCase(cases, [&](const Case& testCase) {
        TabItemView& item = StripFixture::itemOf(state, testCase.tab);
        EXPECT_TRUE(item.subtitleLabel()->isVisible());
        EXPECT_EQ(item.subtitleLabel()->text(), testCase.subtitle);
    });
    // The activity is checked apart from the subtitle. An exited process and a missing session
    // show different text but share the activity "ended".
    EXPECT_EQ(StripFixture::itemOf(state, 1).activity(), SessionActivity::busy);
    EXPECT_EQ(StripFixture::itemOf(state, 2).activity(), SessionActivity::ended);
    EXPECT_EQ(StripFixture::itemOf(state, 4).activity(), SessionActivity::ended);

    // A completion speaks for the whole tab, whatever its focused pane shows.
    model.panes().setCompletions({{pane(1), CommandCompletion{Uuid::random(), "cargo", 3725}}});
    StripFixture::settle(state);
    EXPECT_EQ(StripFixture::itemOf(state, 1).subtitleLabel()->text(), "cargo ended · 1h 2m");
    // The selected tab's shell runs (its pane is on screen): its own program, or "shell".
    const std::string firstProgram =
        model.panes().session(pane(0))->foregroundProcessName().value_or("shell");
    EXPECT_EQ(StripFixture::itemOf(state, 0).subtitleLabel()->text(), QString::fromStdString(firstProgram));

    // The compact title bar has no subtitle line.
    fixture.changeSettings([](AppSettings& settings) { settings.density = ChromeDensity::compact; });
    StripFixture::settle(state);
    EXPECT_FALSE(StripFixture::itemOf(state, 1).subtitleLabel()->isVisible());
    // Byte 3 is Ctrl-C: the terminal turns it into an interrupt, so the sleep does not have to run
    // out its 30 seconds.
    model.panes().session(pane(1))->send("\x03");
}

// The button gives up its space by shrinking to width 0, and the trailing margin changes along
// with it. Both are checked in each state, since a change to one alone would leave the title with
// the wrong room.
TEST(TabItem, CloseButtonShowsOnlyWhileHoveredOrSelected) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(2);
    fixture.model->renameTab(state.tabs()[1].id, state, "a title long enough to pass the minimum width");
    StripFixture::settle(state);
    TabItemView& selected = StripFixture::itemOf(state, 0);
    TabItemView& other = StripFixture::itemOf(state, 1);
    // The size hint gives the full width even while the button is collapsed to 0, so it can serve
    // as the expected value for both tabs.
    const int natural = other.closeButton()->sizeHint().width();

    EXPECT_EQ(other.closeButton()->width(), 0);
    EXPECT_EQ(other.trailingMargin(), TabItemView::trailingSpace);
    EXPECT_EQ(selected.closeButton()->width(), natural);
    EXPECT_EQ(selected.trailingMargin(), TabItemView::trailingSpaceWithClose);

    testing::pointerEnters(other);
    StripFixture::settle(state);
    EXPECT_EQ(other.closeButton()->width(), natural);
    EXPECT_EQ(other.trailingMargin(), TabItemView::trailingSpaceWithClose);
    // right() is the last column inside the button, hence the extra 1: in an item 200 wide with
    // the button's right at 189, 200 - 189 - 1 leaves 10 free columns.
    EXPECT_EQ(other.width() - other.closeButton()->geometry().right() - 1,
              TabItemView::trailingSpaceWithClose);
    testing::pointerLeaves(other);
    StripFixture::settle(state);
    EXPECT_EQ(other.closeButton()->width(), 0);

    // The close button asks the model, which closes a tab with nothing running at once.
    const TabID closed = selected.tabID();
    emit selected.closeButton()->triggered();
    EXPECT_FALSE(state.tabIndex(closed).has_value());
    StripFixture::settle(state);
    EXPECT_EQ(StripFixture::barOf(state).tabRow()->item(closed), nullptr);
}

// One title of a single letter and one of 200 wide letters push the two items to opposite limits.
TEST(TabItem, WidthStaysBetween96And240) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(2);
    fixture.model->renameTab(state.tabs()[0].id, state, "a");
    fixture.model->renameTab(state.tabs()[1].id, state, std::string(200, 'w'));
    StripFixture::settle(state);
    EXPECT_EQ(StripFixture::itemOf(state, 0).width(), TabItemView::minimumWidth);
    // The long title is cut with an ellipsis to what the widest tab leaves it.
    EXPECT_LE(StripFixture::itemOf(state, 1).width(), TabItemView::maximumWidth);
    // The widest item may fall a little short of the limit, since the text is cut at whole
    // characters. With a maximum of 240 the two checks accept 225 to 240.
    EXPECT_GT(StripFixture::itemOf(state, 1).width(), TabItemView::maximumWidth - 16);
    EXPECT_TRUE(StripFixture::itemOf(state, 1).titleLabel()->text().endsWith(QChar(0x2026)));
    EXPECT_LE(StripFixture::itemOf(state, 1).titleLabel()->geometry().right(),
              StripFixture::itemOf(state, 1).closeButton()->x());
}

// The dragged tab takes the place of its target, so the side it lands on depends on the direction:
// A onto C ends behind C, while C onto A ends in front of A. A tab dropped on itself counts as
// taken though the order stays.
TEST(TabItem, DroppingATabOnAnotherReordersTheWindowsTabs) {
    struct Case {
        std::string name;
        std::size_t dragged;
        std::size_t target;
        std::vector<std::size_t> order;
    };
    const std::vector<Case> cases{
        {"A onto C", 0, 2, {1, 2, 0}},
        {"C onto A", 2, 0, {2, 0, 1}},
        {"B onto B", 1, 1, {0, 1, 2}},
    };
    // Each case builds its own window, so the indices in `order` refer to the untouched sequence
    // A, B, C.
    test::forEachCase(cases, [](const Case& testCase) {
        StripFixture fixture;
        WindowState& state = fixture.openTabs(3);
        const std::vector<TabID> before = testing::tabIDs(state);
        EXPECT_TRUE(drop(StripFixture::itemOf(state, testCase.target), tabPayload(before[testCase.dragged])));
        std::vector<TabID> expected;
        for (std::size_t index : testCase.order) {
            expected.push_back(before[index]);
        }
        EXPECT_EQ(testing::tabIDs(state), expected);
    });
}

// These drops go to the bar and not to an item. The outer gaps take a tab even if it is already at
// that end, whereas the gap between two tabs refuses it.
TEST(TabItem, DroppingATabInTheGapBeforeTheFirstOrAfterTheLastMovesItThere) {
    enum class Gap { beforeFirst, afterLast, betweenFirstAndSecond };
    struct Case {
        std::string name;
        std::size_t dragged;
        Gap gap;
        bool taken;
        std::vector<std::size_t> order;
    };
    const std::vector<Case> cases{
        {"B before the first", 1, Gap::beforeFirst, true, {1, 0, 2}},
        {"C before the first", 2, Gap::beforeFirst, true, {2, 0, 1}},
        {"A before the first", 0, Gap::beforeFirst, true, {0, 1, 2}},
        {"A after the last", 0, Gap::afterLast, true, {1, 2, 0}},
        {"B after the last", 1, Gap::afterLast, true, {0, 2, 1}},
        {"C after the last", 2, Gap::afterLast, true, {0, 1, 2}},
        {"C between two tabs", 2, Gap::betweenFirstAndSecond, false, {0, 1, 2}},
    };
    // The cases share one window and each starts from the order the last one left. The letters in
    // the names therefore mean positions at the start of the case: after the first case the order
    // is B, A, C, and the second then moves C to the front, giving C, B, A.
    StripFixture fixture;
    WindowState& state = fixture.openTabs(3);
    TabBarView& bar = StripFixture::barOf(state);
    test::forEachCase(cases, [&](const Case& testCase) {
        StripFixture::settle(state);
        // Taken anew in every case, because `dragged` and `order` index into the sequence as it
        // stands before this drop.
        const std::vector<TabID> before = testing::tabIDs(state);
        // An item's own coordinates start at its top left corner, so they are mapped to the bar,
        // whose coordinates the drop position uses.
        const auto placed = [&](std::size_t index) {
            const TabItemView& item = StripFixture::itemOf(state, index);
            return QRect(item.mapTo(&bar, QPoint()), item.size());
        };
        const int middle = bar.height() / 2;
        QPoint at;
        switch (testCase.gap) {
        case Gap::beforeFirst:
            // One column left of the first tab is already outside it. On the other side right() is
            // still inside the tab, so + 1 would be the first column outside and + 2 leaves one
            // more between.
            at = QPoint(placed(0).left() - 1, middle);
            break;
        case Gap::afterLast:
            at = QPoint(placed(2).right() + 2, middle);
            break;
        case Gap::betweenFirstAndSecond:
            at = QPoint((placed(0).right() + placed(1).left()) / 2, middle);
            break;
        }
        ASSERT_EQ(bar.childAt(at) == nullptr ? nullptr : qobject_cast<TabItemView*>(bar.childAt(at)), nullptr)
            << "the point lies on no tab";
        QMimeData data;
        data.setText(tabPayload(before[testCase.dragged]));
        const test::DropOutcome outcome = test::deliverDropAt(bar, data, at);
        EXPECT_EQ(outcome.dropped, testCase.taken);
        std::vector<TabID> expected;
        for (std::size_t index : testCase.order) {
            expected.push_back(before[index]);
        }
        EXPECT_EQ(testing::tabIDs(state), expected);
    });

    // A tab of another window, or a pane, dropped in the gap moves nothing.
    WindowState& other = fixture.open(std::vector<TabModel>{testing::shellTab()});
    StripFixture::settle(state);
    const std::vector<TabID> before = testing::tabIDs(state);
    const TabItemView& last = StripFixture::itemOf(state, 2);
    // x plus width is the first column past the last tab, so this point lies in the same gap that
    // accepted this window's own tabs above.
    const QPoint after(last.mapTo(&bar, QPoint()).x() + last.width() + 2, bar.height() / 2);
    for (const QString& text : {tabPayload(testing::tabIDs(other)[0]),
                                QStringLiteral("ravlen-pane:") +
                                    QString::fromStdString(testing::firstPane(state, 0).raw().text())}) {
        QMimeData data;
        data.setText(text);
        EXPECT_FALSE(test::deliverDropAt(bar, data, after).dropped) << text.toStdString();
        EXPECT_EQ(testing::tabIDs(state), before);
    }
}

// Both windows are compared after each refusal: a foreign tab must neither arrive here nor vanish
// from the window it belongs to.
TEST(TabItem, DropsThatAreNoTabOfThisWindowChangeNothing) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(3);
    WindowState& other = fixture.open(std::vector<TabModel>{testing::shellTab(), testing::shellTab()});
    const std::vector<TabID> before = testing::tabIDs(state);
    const std::vector<TabID> otherBefore = testing::tabIDs(other);
    const QString upperPane =
        QStringLiteral("ravlen-pane:") + QString::fromStdString(testing::firstPane(state, 0).raw().text());

    struct Case {
        std::string name;
        QString text;
    };
    // The rows fail at different stages: a wrong or absent prefix, a prefix without a readable id,
    // and a well-formed id that this window does not hold. The last kind can be told only by
    // looking the tab up, not by parsing.
    const std::vector<Case> cases{
        {"a pane's payload", upperPane},
        {"ordinary text", QStringLiteral("ls -la")},
        {"no UUID after the prefix", QStringLiteral("ravlen-tab:not-a-uuid")},
        {"prefix alone", QStringLiteral("ravlen-tab:")},
        {"a tab of another window", tabPayload(otherBefore[0])},
        {"an unknown tab", tabPayload(TabID::random())},
    };
    test::forEachCase(cases, [&](const Case& testCase) {
        EXPECT_FALSE(drop(StripFixture::itemOf(state, 2), testCase.text));
        EXPECT_EQ(testing::tabIDs(state), before);
        EXPECT_EQ(testing::tabIDs(other), otherBefore);
    });

    // The UUID reads in either case.
    EXPECT_TRUE(drop(StripFixture::itemOf(state, 2), tabPayload(before[0]).toLower()));
    EXPECT_EQ(testing::tabIDs(state), (std::vector<TabID>{before[1], before[2], before[0]}));
}

// The drag's entry is checked as well as the drop, because the answer on entry is what the user
// sees while still holding the button.
TEST(TabItem, OnlyATabOfThisWindowIsShownAsTakenOverATabOrTheGapsBesideThem) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(3);
    WindowState& other = fixture.open(std::vector<TabModel>{testing::shellTab()});
    TabBarView& bar = StripFixture::barOf(state);
    const QString pane = QString::fromStdString(PaneDrag::panePayload(testing::firstPane(state, 1)));
    enum class Place { onATab, beforeTheFirst, afterTheLast };
    struct Case {
        std::string name;
        QString text;
        Place place;
        bool taken;
    };
    // The payloads hold ids fixed before the first case, so they name the same tabs however the
    // order shifts. The refused rows leave A, B, C alone; then A onto the middle tab gives B, A,
    // C, and C to the front gives C, B, A. In the last row A is already at the end and is still
    // taken.
    const std::vector<Case> cases{
        {"a pane on a tab", pane, Place::onATab, false},
        {"a pane before the first tab", pane, Place::beforeTheFirst, false},
        {"a pane after the last tab", pane, Place::afterTheLast, false},
        {"text on a tab", QStringLiteral("ls -la"), Place::onATab, false},
        {"text after the last tab", QStringLiteral("ls -la"), Place::afterTheLast, false},
        {"another window's tab on a tab", tabPayload(testing::tabIDs(other)[0]), Place::onATab, false},
        {"another window's tab before the first", tabPayload(testing::tabIDs(other)[0]),
         Place::beforeTheFirst, false},
        {"a tab on a tab", tabPayload(state.tabs()[0].id), Place::onATab, true},
        {"a tab before the first", tabPayload(state.tabs()[2].id), Place::beforeTheFirst, true},
        {"a tab after the last", tabPayload(state.tabs()[0].id), Place::afterTheLast, true},
    };
    test::forEachCase(cases, [&](const Case& c) {
        StripFixture::settle(state);
        const auto placed = [&](std::size_t index) {
            const TabItemView& item = StripFixture::itemOf(state, index);
            return QRect(item.mapTo(&bar, QPoint()), item.size());
        };
        const int middle = bar.height() / 2;
        // The middle tab stands for "on a tab"; the outer two give the edges from which the gaps
        // are measured.
        const QPoint at = c.place == Place::onATab           ? placed(1).center()
                          : c.place == Place::beforeTheFirst ? QPoint(placed(0).left() - 1, middle)
                                                             : QPoint(placed(2).right() + 2, middle);
        QMimeData data;
        data.setText(c.text);
        const std::vector<TabID> before = testing::tabIDs(state);
        const test::DropOutcome outcome = test::deliverDropAt(bar, data, at);
        EXPECT_EQ(outcome.entered, c.taken) << "while it hovers";
        EXPECT_EQ(outcome.dropped, c.taken);
        // A refusal must also report the ignore action on entry and leave the order alone. For
        // accepted drops only the acceptance is checked here; the tests above cover the resulting
        // order.
        if (!c.taken) {
            EXPECT_EQ(outcome.enteredAction, Qt::IgnoreAction);
            EXPECT_EQ(testing::tabIDs(state), before);
        }
    });
}

TEST(TabItem, DragTextIsThePrefixAndTheUpperCaseUUID) {
    const TabID tab = TabID::random();
    const QString text = tabPayload(tab);
    // The prefix "ravlen-tab:" has 11 characters and a UUID in its usual hyphenated form has 36,
    // together 47. This is also why the id is read from position 11 below.
    EXPECT_EQ(text.size(), 47);
    EXPECT_TRUE(text.startsWith("ravlen-tab:"));
    EXPECT_EQ(text.mid(11), text.mid(11).toUpper());
    // The payload must decode back to the same tab, and the pane decoder must reject it, so that a
    // dragged tab is never mistaken for a pane.
    EXPECT_EQ(PaneDrag::tabFromPayload(text.toStdString()), tab);
    EXPECT_EQ(PaneDrag::paneFromPayload(text.toStdString()), std::nullopt);
}

TEST(TabItem, ContextMenuRenamesDetachesAndClosesWhereItMay) {
    StripFixture fixture;
    WindowState& single = fixture.openTabs(1);
    // The menu is made without a parent, so nothing in Qt would delete it; the unique_ptr owns it.
    // The entries are found by position further down, which makes their order part of what is
    // tested.
    std::unique_ptr<QMenu> menu(StripFixture::itemOf(single, 0).makeContextMenu(nullptr));
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0]->text(), "Rename Tab…");
    EXPECT_EQ(entries[1]->text(), "Move Tab to New Window");
    EXPECT_TRUE(entries[2]->isSeparator());
    EXPECT_EQ(entries[3]->text(), "Close Tab");
    EXPECT_TRUE(entries[0]->isEnabled());
    EXPECT_FALSE(entries[1]->isEnabled()) << "a window's only tab";

    // Rename: prefilled with the displayed title, or with the custom title when there is one.
    const std::string shown = fixture.model->tabTitle(single.tabs()[0]);
    entries[0]->trigger();
    ASSERT_TRUE(single.sheet().has_value());
    // This pointer reaches into the sheet's current value, so it is good only until the sheet is
    // replaced. After the second trigger the value is fetched again.
    const auto* rename = std::get_if<SheetKind::RenameTab>(&single.sheet()->value);
    ASSERT_NE(rename, nullptr);
    EXPECT_EQ(rename->tab, single.tabs()[0].id);
    EXPECT_EQ(rename->current, shown);
    // The menu was built before this rename, yet its entry offers the new title, so the title is
    // read when the entry is triggered. The spaces around the custom title are kept as typed.
    fixture.model->renameTab(single.tabs()[0].id, single, "  mine ");
    entries[0]->trigger();
    EXPECT_EQ(std::get<SheetKind::RenameTab>(single.sheet()->value).current, "  mine ");

    WindowState& two = fixture.open(std::vector<TabModel>{testing::shellTab(), testing::shellTab()});
    StripFixture::settle(two);
    std::unique_ptr<QMenu> twoMenu(StripFixture::itemOf(two, 1).makeContextMenu(nullptr));
    EXPECT_TRUE(twoMenu->actions()[1]->isEnabled());
    const TabID moved = two.tabs()[1].id;
    twoMenu->actions()[1]->trigger();
    EXPECT_EQ(two.tabs().size(), 1u);
    // The window with one tab, the one with two and the newly made one add up to three.
    EXPECT_EQ(fixture.model->windows().list().size(), 3u);

    two.setIsQuickTerminal(true);
    // Two tabs are put back so that the entry cannot be disabled for being the window's only tab;
    // what remains as the cause is the quick terminal flag.
    two.setTabs({testing::shellTab(), testing::shellTab()});
    StripFixture::settle(two);
    std::unique_ptr<QMenu> quickMenu(StripFixture::itemOf(two, 0).makeContextMenu(nullptr));
    EXPECT_FALSE(quickMenu->actions()[1]->isEnabled()) << "never in the quick terminal";
    (void)moved;

    const TabID closing = two.tabs()[0].id;
    quickMenu->actions()[3]->trigger();
    EXPECT_FALSE(two.tabIndex(closing).has_value());
}

TEST(TabItem, AccessibilityNamesTheTabItsActivityAndSelection) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(2);
    AppModel& model = *fixture.model;
    fixture.model->renameTab(state.tabs()[0].id, state, "build");
    fixture.model->renameTab(state.tabs()[1].id, state, "logs");
    // Without a session the second tab reads as ended, while the first stays idle, so the two
    // names differ in both title and activity.
    model.panes().discardSession(testing::firstPane(state, 1));
    StripFixture::settle(state);

    EXPECT_EQ(StripFixture::itemOf(state, 0).accessibleName(), "Tab build, idle");
    EXPECT_EQ(StripFixture::itemOf(state, 1).accessibleName(), "Tab logs, ended");
    // The interfaces are fetched once and asked again after the selection changes, so the selected
    // state must be worked out at each query and not remembered from the first.
    QAccessibleInterface* first = QAccessible::queryAccessibleInterface(&StripFixture::itemOf(state, 0));
    QAccessibleInterface* second = QAccessible::queryAccessibleInterface(&StripFixture::itemOf(state, 1));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->role(), QAccessible::Button);
    EXPECT_TRUE(first->state().selected);
    EXPECT_FALSE(second->state().selected);

    const PaneID pane = testing::firstPane(state, 0);
    model.panes().startIfNeeded(pane);
    model.panes().session(pane)->send("sleep 30\r");
    // The name belongs to the view, so each attempt first samples the processes and then lets the
    // view catch up; sampling alone would leave the old name in place.
    ASSERT_TRUE(waitUntil([&] {
        model.panes().sampleSessions();
        StripFixture::settle(state);
        return StripFixture::itemOf(state, 0).accessibleName() == "Tab build, task running";
    }));
    model.panes().session(pane)->send("\x03");

    model.selectTab(state.tabs()[1].id, state);
    StripFixture::settle(state);
    EXPECT_FALSE(first->state().selected);
    EXPECT_TRUE(second->state().selected);
}

TEST(TabItem, DotPulsesOncePerCompletion) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(2);
    AppModel& model = *fixture.model;
    // The counter only adds up, and this reference is kept to the end, so the test relies on the
    // same item and dot living through every update.
    StatusDot& dot = *StripFixture::itemOf(state, 1).dot();
    ASSERT_EQ(dot.pulsesPlayed(), 0);

    // The id decides whether a completion is new. It is generated once here, so the refresh
    // through bumpTick() meets the same completion and must not pulse again.
    const CommandCompletion finished{Uuid::random(), "make", 3};
    model.panes().setCompletions({{testing::firstPane(state, 1), finished}});
    StripFixture::settle(state);
    EXPECT_EQ(dot.pulsesPlayed(), 1);
    model.panes().bumpTick();
    StripFixture::settle(state);
    EXPECT_EQ(dot.pulsesPlayed(), 1) << "the same completion pulses once";
    EXPECT_EQ(StripFixture::itemOf(state, 0).dot()->pulsesPlayed(), 0) << "only its own tab pulses";

    // The command is again "make", but the id is fresh, so this counts as a second completion and
    // the total goes from 1 to 2.
    model.panes().setCompletions(
        {{testing::firstPane(state, 1), CommandCompletion{Uuid::random(), "make", 4}}});
    StripFixture::settle(state);
    EXPECT_EQ(dot.pulsesPlayed(), 2);
}

TEST(TabItem, BroadcastMarkShowsWhileTheTabBroadcasts) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(2);
    TabItemView& item = StripFixture::itemOf(state, 1);
    EXPECT_FALSE(item.broadcastMark()->isVisible());
    // The window state holds the ids of the tabs that broadcast, and only the second is named, so
    // the first tab must stay unmarked.
    state.setBroadcastTabs({state.tabs()[1].id});
    StripFixture::settle(state);
    ASSERT_TRUE(item.broadcastMark()->isVisible());
    EXPECT_EQ(item.broadcastMark()->symbol(), "dot.radiowaves.left.and.right");
    // The expected colour comes from the item's own palette, so the check holds under whichever
    // theme the fixture uses.
    EXPECT_EQ(item.broadcastMark()->colour(), toQColor(item.themePalette().warningTone()));
    EXPECT_FALSE(StripFixture::itemOf(state, 0).broadcastMark()->isVisible());
}

TEST(TabItem, AClickSelectsTheTabAndADoubleClickNeverReachesTheWindow) {
    StripFixture fixture;
    WindowState& state = fixture.openTabs(2);
    RavWindow& window = StripFixture::windowOf(state);
    TabItemView& second = StripFixture::itemOf(state, 1);
    const QPoint before = window.pos();
    // The point lies 20 pixels from the left edge, well away from the close button at the other
    // end, so the click selects and does not close.
    QTest::mouseClick(&second, Qt::LeftButton, {}, QPoint(20, second.height() / 2));
    EXPECT_EQ(state.selectedTabID(), state.tabs()[1].id);
    // A double click that reached the window could maximise it, and a press could start moving it.
    // The state and position checked next show that the item kept the events to itself.
    QTest::mouseDClick(&StripFixture::itemOf(state, 0), Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_FALSE(window.isMaximized());
    EXPECT_EQ(window.pos(), before);
    // A press on the badge-free title text is the tab's too.
    QTest::mouseClick(StripFixture::itemOf(state, 0).titleLabel(), Qt::LeftButton);
    EXPECT_EQ(state.selectedTabID(), state.tabs()[0].id);
}

} // namespace
} // namespace ravlen
