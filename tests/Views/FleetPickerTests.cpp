// The fleet picker on a long host list: boxes only for the hosts in view, handed from host to host as
// the list scrolls, each showing whether its own host is ticked; the keyboard walks on past the last box
// in view, and a tick made anywhere opens that host. The list is one stop of the keyboard, with a current
// row the keys move; a long list is made on another thread.

#include "SheetTestSupport.h"

#include "Views/Kit/WindowedList.h"
#include "Views/Sheets/FleetPickerSheet.h"
#include "common/UnreachableHosts.h"

#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <cstdlib>

namespace ravlen {
namespace {

using testing::SheetWindowFixture;

TEST(FleetPicker, ALongListMakesBoxesOnlyForTheHostsInView) {
    SheetWindowFixture fixture;
    constexpr int count = 400;
    std::vector<SSHHostProfile> hosts = test::unreachableHosts(count, 200);
    for (int index = 0; index < count; index += 3)
        hosts[index].group = "rack " + std::to_string(index / 3);
    // A box shows its own host's group, or none, whichever host it showed before.
    const auto expectGroups = [&](FleetPickerSheet& sheet) {
        for (QCheckBox* box : sheet.toggles()) {
            const int index = std::stoi(box->text().toStdString().substr(5));
            const auto* group = box->findChild<QLabel*>();
            const std::string expected = index % 3 == 0 ? "rack " + std::to_string(index / 3) : "";
            EXPECT_EQ(group ? group->text().toStdString() : "", expected) << index;
        }
    };
    fixture.app.state().setManualHosts(hosts);
    fixture.app.requestFleetPicker(fixture.state);
    auto* sheet = fixture.shown<FleetPickerSheet>();
    ASSERT_NE(sheet, nullptr);
    const std::vector<QCheckBox*> first = sheet->toggles();
    ASSERT_FALSE(first.empty());
    EXPECT_LT(first.size(), 20u) << "a box for every host";
    EXPECT_EQ(first.front()->text(), QStringLiteral("node 0"));

    // The keyboard: from the last row in view, Down goes on to the next host's, scrolled into view.
    const std::size_t lastInView = first.size() - 1;
    auto* list = sheet->findChild<WindowedList*>();
    ASSERT_NE(list, nullptr);
    list->setFocus(Qt::TabFocusReason);
    for (std::size_t row = 0; row < lastInView + 1; ++row)
        fixture.press(Qt::Key_Down);
    ASSERT_EQ(list->currentItem(), std::optional<std::size_t>(lastInView + 1));
    const std::vector<QCheckBox*> scrolled = sheet->toggles();
    ASSERT_FALSE(scrolled.empty());
    EXPECT_EQ(scrolled.back()->text().toStdString(), "node " + std::to_string(lastInView + 1));
    fixture.press(Qt::Key_Space);
    EXPECT_TRUE(scrolled.back()->isChecked());
    EXPECT_EQ(sheet->openButton()->text(), "Open 1 Sessions");

    // Scrolled to the end and back, each box shows its own host and tick.
    expectGroups(*sheet);
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
    EXPECT_EQ(sheet->toggles().back()->text().toStdString(), "node " + std::to_string(count - 1));
    expectGroups(*sheet);
    for (QCheckBox* box : sheet->toggles())
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    sheet->toggles().back()->click();
    list->verticalScrollBar()->setValue(0);
    for (QCheckBox* box : sheet->toggles())
        EXPECT_EQ(box->isChecked(), box->text().toStdString() == "node " + std::to_string(lastInView + 1))
            << box->text().toStdString();
    EXPECT_EQ(sheet->openButton()->text(), "Open 2 Sessions");
    if (const char* shots = std::getenv("RAVLEN_SCREENSHOTS"))
        sheet->grab().save(QString::fromUtf8(shots) + "/fleet-picker-many-hosts.png");

    sheet->openButton()->click();
    ASSERT_EQ(fixture.app.windows().list().size(), 2u);
    std::vector<std::string> opened;
    for (const TabModel& tab : fixture.app.windows().list()[1]->tabs())
        for (const PaneDescriptor& pane : tab.panes)
            opened.push_back(std::get<SessionKind::Ssh>(pane.kind.value).hostAlias);
    EXPECT_EQ(opened, (std::vector<std::string>{hosts[lastInView + 1].host, hosts[count - 1].host}));
    fixture.app.terminateAllSessions();
}

} // namespace
} // namespace ravlen
