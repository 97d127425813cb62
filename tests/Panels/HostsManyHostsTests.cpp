// The hosts panel on a configuration of a few thousand hosts, longer than the panel lists at once: rows
// only for what is in view, handed from host to host as the list scrolls by keys, wheel and bar, each
// showing its own host's details; a filter that finds a host far down; and the buttons and the context
// menu acting on the host their row shows, after scrolling and after filtering.

#include "HostsPanelSupport.h"

#include "SSHKit/SSHCommandBuilder.h"
#include "Views/Kit/IconButton.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace ravlen {
namespace {

using testing::HostsPanelFixture;
using testing::waitUntil;

constexpr int hostCount = 2500;
static_assert(hostCount > int(HostsPanelView::listedAtOnce), "the list must come from another thread");

std::string manyHosts() {
    std::string config;
    for (int index = 0; index < hostCount; ++index) {
        const std::string number = std::to_string(index);
        config +=
            "Host node-" + number + "\n  User u" + number + "\n  Port " + std::to_string(1000 + index) + "\n";
    }
    return config;
}

// Every row in view shows its own host: the details its number gives, once they arrived from the thread
// that resolves them.
void expectRowsShowTheirOwnHosts(const HostsPanelView& panel) {
    EXPECT_TRUE(waitUntil([&] {
        const std::vector<HostRow*> rows = panel.rows();
        return std::all_of(rows.begin(), rows.end(), [](const HostRow* row) { return row->host().user; });
    }));
    for (const HostRow* row : panel.rows()) {
        const std::string label = row->labelLabel()->fullText().toStdString();
        ASSERT_EQ(label.rfind("node-", 0), 0u) << label;
        const int number = std::stoi(label.substr(5));
        EXPECT_EQ(row->host().host, label);
        EXPECT_EQ(row->detailLabel()->fullText().toStdString(),
                  "u" + std::to_string(number) + "@" + label + ":" + std::to_string(1000 + number));
        EXPECT_EQ(row->accessibleName().toStdString(), "Host " + label);
    }
}

std::string firstLabel(const HostsPanelView& panel) {
    return panel.rows().empty() ? "" : panel.rows().front()->host().label;
}

TEST(HostsPanelManyHosts, RowsAreMadeForWhatIsInViewAndActOnTheirOwnHosts) {
    // The panel's window has no views, so the panes it opens never start: no ssh looks these names up.
    testing::ModelFixture fixture;
    fixture.writeFile(fixture.home() / ".ssh" / "config", manyHosts());
    AppModel& model = fixture.makeModel();
    ASSERT_TRUE(waitUntil([&] { return model.state().hasReadSSHConfig(); }));
    WindowState& state = *model.windows().openWindow();
    const auto storedHosts = [&] {
        return model.state().hostStore().load().value().value_or(std::vector<SSHHostProfile>{});
    };
    HostsPanelView panel(state, model);
    panel.resize(360, 420);
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return !panel.rows().empty() && !panel.isListing(); }));
    EXPECT_LT(panel.rows().size(), 20u) << "a row for every host";
    EXPECT_EQ(firstLabel(panel), "node-0");
    expectRowsShowTheirOwnHosts(panel);

    // The list's keys and the wheel scroll it, the rows going on to later hosts.
    WindowedList& list = *panel.listView();
    list.setFocus();
    QTest::keyClick(&list, Qt::Key_PageDown);
    const std::string paged = firstLabel(panel);
    EXPECT_NE(paged, "node-0");
    expectRowsShowTheirOwnHosts(panel);
    const QPoint inside = list.viewport()->rect().center();
    QWheelEvent wheel(inside, list.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(list.viewport(), &wheel);
    EXPECT_NE(firstLabel(panel), paged);
    expectRowsShowTheirOwnHosts(panel);
    if (const char* shots = std::getenv("RAVLEN_SCREENSHOTS"))
        panel.grab().save(QString::fromUtf8(shots) + "/hosts-panel-many-hosts.png");
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum());
    HostRow& last = *panel.rows().back();
    EXPECT_EQ(last.host().label, "node-" + std::to_string(hostCount - 1));
    expectRowsShowTheirOwnHosts(panel);
    // A row handed on from host to host acts on the one it shows now.
    QTest::mouseClick(last.splitButton(), Qt::LeftButton, {}, last.splitButton()->rect().center());
    ASSERT_EQ(state.tabs().size(), 1u);
    ASSERT_EQ(state.tabs()[0].layout.panes().size(), 2u);
    EXPECT_EQ(state.tabs()[0].descriptor(*state.focusedPane())->kind,
              SessionKind::ssh("node-" + std::to_string(hostCount - 1), last.host().id));

    // The filter finds a host far down, on another thread.
    QTest::keyClicks(panel.filterField(), "node-2345");
    ASSERT_TRUE(waitUntil([&] { return !panel.isListing() && panel.rows().size() == 1; }));
    HostRow& found = *panel.rows().front();
    EXPECT_EQ(found.host().label, "node-2345");
    expectRowsShowTheirOwnHosts(panel);

    // Its buttons and its menu act on it.
    QTest::mouseClick(found.connectButton(), Qt::LeftButton, {}, found.connectButton()->rect().center());
    ASSERT_EQ(state.tabs().size(), 2u);
    EXPECT_EQ(state.tabs()[1].descriptor(*state.focusedPane())->kind,
              SessionKind::ssh("node-2345", found.host().id));
    EXPECT_EQ(model.paneTitle(*state.focusedPane()), "node-2345");

    // A right click through the window, then the menu's second entry by its keys.
    const QPoint onRow = found.mapTo(&panel, found.rect().center());
    QTest::mouseClick(panel.windowHandle(), Qt::RightButton, {}, onRow);
    ASSERT_TRUE(waitUntil([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
    QWidget* menu = QApplication::activePopupWidget();
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Return);
    ASSERT_EQ(state.tabs().size(), 3u);
    EXPECT_EQ(state.tabs()[2].descriptor(*state.focusedPane())->kind,
              SessionKind::command(SSHCommandBuilder::sftpCommand(found.host())->displayString()));

    QTest::mouseClick(found.favoriteButton(), Qt::LeftButton, {}, found.favoriteButton()->rect().center());
    ASSERT_EQ(storedHosts().size(), 1u);
    EXPECT_EQ(storedHosts()[0].host, "node-2345");
    EXPECT_TRUE(storedHosts()[0].isFavorite);
    ASSERT_TRUE(waitUntil([&] {
        panel.syncNow();
        return !panel.isListing() &&
               HostsPanelFixture::headingTexts(panel) == std::vector<std::string>{"FAVORITES"};
    }));
    EXPECT_EQ(firstLabel(panel), "node-2345");
    expectRowsShowTheirOwnHosts(panel);
}

// A long list the filter replaces is freed on another thread: freeing millions of hosts takes seconds.
TEST(HostsPanelManyHosts, ALongListThatIsReplacedIsFreedOnAnotherThread) {
    testing::ModelFixture fixture;
    fixture.writeFile(fixture.home() / ".ssh" / "config", manyHosts());
    AppModel& model = fixture.makeModel();
    ASSERT_TRUE(waitUntil([&] { return model.state().hasReadSSHConfig(); }));
    WindowState& state = *model.windows().openWindow();
    HostsPanelView panel(state, model);
    panel.resize(360, 420);
    panel.show();
    ASSERT_TRUE(waitUntil([&] { return !panel.rows().empty() && !panel.isListing(); }));
    EXPECT_EQ(panel.listsFreedElsewhere(), 0u) << "nothing was replaced yet";

    QTest::keyClicks(panel.filterField(), "node-2345");
    ASSERT_TRUE(waitUntil([&] { return !panel.isListing() && firstLabel(panel) == "node-2345"; }));
    EXPECT_TRUE(waitUntil([&] { return panel.listsFreedElsewhere() == 1; }))
        << "the whole list was freed on the GUI thread";

    // The short list the filter left is freed where it is replaced.
    panel.filterField()->clear();
    ASSERT_TRUE(waitUntil([&] { return !panel.isListing() && firstLabel(panel) == "node-0"; }));
    EXPECT_EQ(panel.listsFreedElsewhere(), 1u);
}

} // namespace
} // namespace ravlen
