// The command palette in a real window on the offscreen platform, driven with keys and clicks.

#include "WindowTestSupport.h"

#include "AppCore/AppModel.h"
#include "AppCore/PaletteSources.h"
#include "TerminalCore/TerminalSession.h"
#include "Views/Kit/EmptyStateView.h"
#include "Views/Kit/KeyCaps.h"
#include "Views/Palette/CommandPaletteView.h"
#include "Views/Palette/PaletteRowView.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/Root/PaletteOverlay.h"
#include "common/UnreachableHosts.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <optional>
#include <set>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::WindowFixture;

class PaletteView : public ::testing::Test, public WindowFixture {
protected:
    void SetUp() override {
        window = &open();
        terminal = &RavTerminalView::of(*model->panes().session(testing::firstPane(*window)));
        ASSERT_TRUE(testing::waitUntil([&] { return focusWidget() == terminal; }));
        palette = qobject_cast<CommandPaletteView*>(rootOf(*window).paletteOverlay()->paletteView());
        ASSERT_NE(palette, nullptr);
    }

    QWidget* focusWidget() const { return windowOf(*window).focusWidget(); }

    void show() {
        window->setPaletteVisible(true);
        QCoreApplication::processEvents();
        ASSERT_EQ(focusWidget(), palette->queryField());
    }

    void press(Qt::Key key, int times = 1) {
        for (int count = 0; count < times; ++count)
            QTest::keyClick(palette->queryField(), key);
    }

    void type(const QString& text) { QTest::keyClicks(palette->queryField(), text); }

    WindowState* window = nullptr;
    QWidget* terminal = nullptr;
    CommandPaletteView* palette = nullptr;
};

TEST(PaletteListHeight, GrowsByARowFromThreeToNineRows) {
    struct Case {
        std::size_t input;
        int expected;
    };
    for (const Case& c :
         {Case{0, 123}, Case{3, 123}, Case{4, 160}, Case{9, 345}, Case{10, 352}, Case{60, 352}}) {
        EXPECT_EQ(CommandPaletteView::listHeight(c.input), c.expected) << c.input << " rows";
    }
}

TEST_F(PaletteView, OpensEmptyWithTheFirstSixtyEntriesAndTheKeyboard) {
    show();
    EXPECT_EQ(palette->items().size(), model->paletteItems(*window).size());
    ASSERT_EQ(palette->ranked().size(), 60u);
    EXPECT_EQ(palette->ranked().front().id, "action.newWindow");
    EXPECT_EQ(palette->selection(), 0);
    EXPECT_FALSE(palette->countLabel()->isVisible());
    EXPECT_EQ(palette->list()->height(), 352);
    EXPECT_EQ(palette->cardRect().width(), CommandPaletteView::cardWidth);
    // Every piece lies inside the card, and the list spans it.
    EXPECT_EQ(palette->list()->width(), CommandPaletteView::cardWidth);
    EXPECT_TRUE(palette->cardRect().contains(palette->childrenRect()));
    // The card's top edge sits 72 points below the window's top.
    EXPECT_EQ(palette->mapTo(&rootOf(*window), palette->cardRect().topLeft()).y(),
              PaletteOverlay::paletteTop);
}

TEST_F(PaletteView, ArrowsClampAndTypingReturnsToTheFirstRow) {
    show();
    press(Qt::Key_Up);
    EXPECT_EQ(palette->selection(), 0);
    press(Qt::Key_Down, 3);
    EXPECT_EQ(palette->selection(), 3);
    EXPECT_TRUE(palette->shownRows()[3]->isSelected());
    // The light moves to the new row.
    EXPECT_TRUE(testing::waitUntil([&] {
        return palette->shownRows()[3]->selectionProgress() == 1.0 &&
               palette->shownRows()[2]->selectionProgress() == 0.0;
    }));
    type("t");
    EXPECT_EQ(palette->selection(), 0);
    const int last = static_cast<int>(palette->ranked().size()) - 1;
    press(Qt::Key_Down, last + 5);
    EXPECT_EQ(palette->selection(), last);
    // The selected row was scrolled into view.
    QWidget* row = palette->shownRows().back();
    const int top = row->mapTo(palette->list()->viewport(), QPoint(0, 0)).y();
    EXPECT_GE(top, 0);
    EXPECT_LE(top + row->height(), palette->list()->viewport()->height());
    EXPECT_GT(palette->list()->verticalScrollBar()->value(), 0);
    press(Qt::Key_Up, last + 5);
    EXPECT_EQ(palette->selection(), 0);
}

TEST_F(PaletteView, AQueryMatchingNothingShowsThePlaceholderAndReturnDoesNothing) {
    show();
    type("qqqzzzxxx");
    EXPECT_TRUE(palette->ranked().empty());
    EXPECT_TRUE(palette->emptyState()->isVisible());
    EXPECT_EQ(palette->emptyState()->title(), "No matching command");
    EXPECT_EQ(palette->countLabel()->text(), "0");
    EXPECT_TRUE(palette->countLabel()->isVisible());
    EXPECT_EQ(palette->list()->height(), 123);
    EXPECT_TRUE(palette->cardRect().contains(palette->childrenRect()));
    press(Qt::Key_Down);
    EXPECT_EQ(palette->selection(), 0);
    const auto tabsBefore = window->tabs();
    press(Qt::Key_Return);
    EXPECT_TRUE(window->paletteVisible());
    EXPECT_EQ(window->tabs(), tabsBefore);
}

TEST_F(PaletteView, EscapeClosesAndGivesTheKeyboardBackToThePane) {
    show();
    type("split");
    press(Qt::Key_Escape);
    EXPECT_FALSE(window->paletteVisible());
    EXPECT_TRUE(testing::waitUntil([&] { return focusWidget() == terminal; }));
    EXPECT_TRUE(palette->items().empty());
    // The next opening starts afresh.
    show();
    EXPECT_TRUE(palette->queryField()->text().isEmpty());
    EXPECT_EQ(palette->ranked().size(), 60u);
}

TEST_F(PaletteView, AnEntryThatOpensASheetFindsThePaletteClosed) {
    show();
    std::optional<bool> paletteShownWhenAsked;
    QObject::connect(window, &WindowState::sheetChanged, palette,
                     [&] { paletteShownWhenAsked = window->paletteVisible(); });
    type("ssh fleet");
    ASSERT_FALSE(palette->ranked().empty());
    EXPECT_EQ(palette->ranked().front().id, "preset.sshFleet");
    press(Qt::Key_Return);
    ASSERT_TRUE(window->sheet());
    EXPECT_EQ(window->sheet()->id(), "fleet");
    EXPECT_EQ(paletteShownWhenAsked, false);
}

TEST_F(PaletteView, AClickSelectsTheRowAndRunsIt) {
    show();
    type("new tab");
    ASSERT_GE(palette->ranked().size(), 2u);
    const std::string second = palette->ranked()[1].id;
    PaletteRowView* row = palette->shownRows()[1];
    EXPECT_EQ(row->itemID(), second);
    std::optional<bool> paletteShownWhenRun;
    QObject::connect(window, &WindowState::tabsChanged, palette,
                     [&] { paletteShownWhenRun = window->paletteVisible(); });
    const std::size_t tabs = window->tabs().size();
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_FALSE(window->paletteVisible());
    EXPECT_EQ(palette->selection(), 1);
    // Both "New Tab" and the shells' "New Tab: ..." open a tab.
    EXPECT_EQ(window->tabs().size(), tabs + 1) << second;
    EXPECT_EQ(paletteShownWhenRun, false);
}

TEST_F(PaletteView, ReturnRunsTheBestMatchWithItsShortcutShown) {
    show();
    type("New Tab");
    ASSERT_FALSE(palette->ranked().empty());
    EXPECT_EQ(palette->ranked().front().id, "action.newTab");
    EXPECT_EQ(palette->shownRows().front()->shortcutCaps()->text(), "Ctrl+Shift+T");
    press(Qt::Key_Return);
    EXPECT_EQ(window->tabs().size(), 2u);
    EXPECT_FALSE(window->paletteVisible());
}

// The card stands over terminal text with nothing to blur it: it must hide that text entirely, in
// dark mode too, where light text behind a dark card shows most.
TEST_F(PaletteView, TheCardHidesTheTerminalTextBehindIt) {
    AppSettings settings = model->state().settings();
    settings.appearance = AppearanceMode::dark;
    model->state().setSettings(settings);
    TerminalSession* session = model->panes().session(testing::firstPane(*window));
    session->typeText("for i in $(seq 1 300); do printf 'RAVLEN######## '; done; echo\r");
    ASSERT_TRUE(testing::waitUntil(
        [&] { return session->bufferText().find("######## RAVLEN") != std::string::npos; }));
    show();
    type("qqqzzzxxx"); // nothing matches: the list shows only its placeholder
    QTest::qWait(500); // the dimming behind the card settles

    QWidget& root = rootOf(*window);
    const QRect list(palette->list()->mapTo(&root, QPoint(0, 0)), palette->list()->size());
    const auto grabList = [&] {
        QCoreApplication::processEvents();
        return root.grab(list).toImage();
    };
    // Text lies behind the list: the terminal itself shows more than one colour there.
    const QImage behind =
        terminal->grab(QRect(terminal->mapFrom(&root, list.topLeft()), list.size())).toImage();
    std::set<QRgb> colours;
    for (int y = 0; y < behind.height(); ++y)
        for (int x = 0; x < behind.width(); ++x)
            colours.insert(behind.pixel(x, y));
    ASSERT_GT(colours.size(), 1u) << "no text behind the card to hide";

    const QImage overText = grabList();
    terminal->hide();
    const QImage overNothing = grabList();
    terminal->show();
    ASSERT_EQ(overText.size(), overNothing.size());
    int differing = 0;
    for (int y = 0; y < overText.height(); ++y)
        for (int x = 0; x < overText.width(); ++x)
            differing += overText.pixel(x, y) != overNothing.pixel(x, y);
    EXPECT_EQ(differing, 0) << "pixels of the card that show what lies behind it";
}

// Rows change while the palette is hidden (its entries are ranked as it opens); when it opens after a
// query with few rows, or after a change of appearance and text size, every row lies under the one
// before it from the start, not squeezed into the list's old height until something lays it out again.
TEST_F(PaletteView, OpenedAgainTheRowsLieOneUnderAnotherBeforeTheFirstTurnOfTheEventLoop) {
    struct Case {
        std::string name;
        QString query;
        std::optional<AppearanceMode> appearance;
        std::optional<double> fontSize;
    };
    const std::vector<Case> cases = {
        {"after a query matching nothing", QStringLiteral("qqqzzz"), std::nullopt, std::nullopt},
        {"after a query with few rows", QStringLiteral("new win"), std::nullopt, std::nullopt},
        {"after dark and a larger text", QStringLiteral("qqqzzz"), AppearanceMode::dark, 20.0},
    };
    PaletteOverlay& overlay = *rootOf(*window).paletteOverlay();
    AppSettings quick = model->state().settings();
    quick.motion = MotionPreference::reduced; // the dimming fades out sooner
    model->state().setSettings(quick);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show();
        type(c.query);
        press(Qt::Key_Escape);
        ASSERT_TRUE(testing::waitUntil([&] { return !overlay.isVisible(); }));
        AppSettings settings = model->state().settings();
        if (c.appearance)
            settings.appearance = *c.appearance;
        if (c.fontSize)
            settings.fontSize = *c.fontSize;
        model->state().setSettings(settings);
        QCoreApplication::processEvents();

        window->setPaletteVisible(true);
        const std::vector<PaletteRowView*> rows = palette->shownRows();
        ASSERT_EQ(rows.size(), 60u);
        const QWidget& content = *palette->list()->widget();
        EXPECT_GE(content.height(), rows.back()->geometry().bottom());
        int misplaced = 0;
        for (std::size_t index = 1; index < rows.size(); ++index) {
            misplaced += rows[index]->y() != rows[index - 1]->y() + PaletteRowView::rowHeight + 1 ||
                         rows[index]->height() != PaletteRowView::rowHeight;
        }
        EXPECT_EQ(misplaced, 0) << "rows not lying right under the one before";
        QCoreApplication::processEvents();
        EXPECT_EQ(rows[1]->y(), rows[0]->y() + PaletteRowView::rowHeight + 1) << "and still after it";
        press(Qt::Key_Escape);
        ASSERT_TRUE(testing::waitUntil([&] { return !overlay.isVisible(); }));
    }
}

// More hosts than the palette gathers at once: their entries are made on another thread and join the
// list, ranked against what was typed meanwhile, and run as any other.
TEST_F(PaletteView, ALongHostListJoinsTheEntriesOnceMade) {
    constexpr int count = 2500;
    static_assert(count > int(PaletteSources::hostsGatheredAtOnce));
    const std::vector<SSHHostProfile> hosts = test::unreachableHosts(count);
    model->state().setManualHosts(hosts);
    // Gathered at once without the hosts: their entries can only join through the event loop.
    window->setPaletteVisible(true);
    EXPECT_FALSE(palette->items().empty());
    EXPECT_LT(palette->items().size(), std::size_t(count));
    QCoreApplication::processEvents();
    type("node 2345");
    ASSERT_TRUE(testing::waitUntil(
        [&] { return !palette->ranked().empty() && palette->ranked().front().title == "SSH: node 2345"; }));
    press(Qt::Key_Return);
    ASSERT_EQ(window->tabs().size(), 2u);
    // The pane keeps which of the hosts sharing the address it opened.
    const auto chosen = std::find_if(hosts.begin(), hosts.end(),
                                     [](const SSHHostProfile& host) { return host.label == "node 2345"; });
    ASSERT_NE(chosen, hosts.end());
    EXPECT_EQ(window->tabs()[1].descriptor(*window->focusedPane())->kind,
              SessionKind::ssh("127.0.0.1", chosen->id));
    EXPECT_EQ(model->paneTitle(*window->focusedPane()), "node 2345");
    model->terminateAllSessions();
}

} // namespace
} // namespace ravlen
