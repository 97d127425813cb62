// The fleet picker on a long host list: boxes only for the hosts in view, handed from host to host as
// the list scrolls, each showing whether its own host is ticked; the keyboard walks on past the last box
// in view, and a tick made anywhere opens that host. The list is one stop of the keyboard, with a current
// row the keys move; a long list is made on another thread.

#include "SheetTestSupport.h"

#include "Views/Kit/WindowedList.h"
#include "Views/Sheets/FleetPickerSheet.h"
#include "Views/Window/RavWindow.h"
#include "Views/Workspace/WorkspaceWindowController.h"
#include "common/UnreachableHosts.h"
#include "common/WaitUntil.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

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

TEST(FleetPicker, TheListIsOneKeyboardStopWithACurrentRowTheKeysMove) {
    SheetWindowFixture fixture;
    constexpr int count = 100;
    fixture.app.state().setManualHosts(test::unreachableHosts(count));
    fixture.app.requestFleetPicker(fixture.state);
    auto* sheet = fixture.shown<FleetPickerSheet>();
    ASSERT_NE(sheet, nullptr);
    WindowedList* list = sheet->list();

    // Tab comes to the list from the button before it and leaves it for the button after, as one stop,
    // with the first row current; no box takes the keyboard on its own.
    sheet->selectAllButton()->setFocus(Qt::TabFocusReason);
    fixture.press(Qt::Key_Backtab);
    ASSERT_EQ(fixture.keyboard(), list);
    EXPECT_EQ(list->currentItem(), std::optional<std::size_t>(0));
    fixture.press(Qt::Key_Tab);
    EXPECT_EQ(fixture.keyboard(), sheet->selectAllButton());
    fixture.press(Qt::Key_Backtab);
    ASSERT_EQ(fixture.keyboard(), list);
    for (QCheckBox* box : sheet->toggles())
        EXPECT_EQ(box->focusPolicy(), Qt::NoFocus) << box->text().toStdString();

    struct Case {
        const char* name;
        std::vector<Qt::Key> keys;
        std::size_t current;  // 0 when at the first row, count - 1 at the last
        bool atLeast = false; // `current` is a lower bound
    };
    const std::vector<Case> cases = {
        {"Down", {Qt::Key_Down}, 1},
        {"Down Down Up", {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}, 1},
        {"Up at the first row", {Qt::Key_Up}, 0},
        {"End", {Qt::Key_End}, count - 1},
        {"Down at the last row", {Qt::Key_End, Qt::Key_Down}, count - 1},
        {"End Home", {Qt::Key_End, Qt::Key_Home}, 0},
        {"Page Down, past what one view holds", {Qt::Key_PageDown}, 5, true},
        {"Page Down and Page Up", {Qt::Key_PageDown, Qt::Key_PageUp}, 0},
        {"Page Up at the first row", {Qt::Key_PageUp}, 0},
    };
    for (const Case& test : cases) {
        fixture.press(Qt::Key_Home);
        for (Qt::Key key : test.keys)
            fixture.press(key);
        const std::optional<std::size_t> current = list->currentItem();
        ASSERT_TRUE(current.has_value()) << test.name;
        if (test.atLeast)
            EXPECT_GE(*current, test.current) << test.name;
        else
            EXPECT_EQ(*current, test.current) << test.name;
        // The current row is scrolled into view, its box showing its host.
        bool inView = false;
        for (const auto& [item, widget] : list->shown())
            inView = inView || (item == *current && static_cast<QCheckBox*>(widget)->text().toStdString() ==
                                                        "node " + std::to_string(*current));
        EXPECT_TRUE(inView) << test.name;
    }

    // Space ticks the current row's box and unticks it again.
    fixture.press(Qt::Key_Home);
    fixture.press(Qt::Key_Down);
    fixture.press(Qt::Key_Space);
    EXPECT_EQ(sheet->openButton()->text(), "Open 1 Sessions");
    EXPECT_TRUE(sheet->toggles().at(1)->isChecked());
    EXPECT_EQ(fixture.keyboard(), list);
    fixture.press(Qt::Key_Space);
    EXPECT_FALSE(sheet->toggles().at(1)->isChecked());
    EXPECT_FALSE(sheet->openButton()->isEnabled());

    // A click ticks a row and makes it the current one.
    fixture.press(Qt::Key_End);
    fixture.press(Qt::Key_Home);
    QCheckBox* third = sheet->toggles().at(2);
    QTest::mouseClick(third, Qt::LeftButton, Qt::NoModifier, third->rect().center());
    EXPECT_TRUE(third->isChecked());
    EXPECT_EQ(list->currentItem(), std::optional<std::size_t>(2));
    EXPECT_EQ(fixture.keyboard(), list);
    if (const char* shots = std::getenv("RAVLEN_SCREENSHOTS"))
        sheet->grab().save(QString::fromUtf8(shots) + "/fleet-picker-keyboard.png");
    fixture.app.dismissSheet(fixture.state);
}

TEST(FleetPicker, ALongListArrivesFromAnotherThreadWhileTheSheetAnswers) {
    SheetWindowFixture fixture;
    const int count = static_cast<int>(FleetPickerSheet::listedAtOnce) + 500;
    fixture.app.state().setManualHosts(test::unreachableHosts(count));
    fixture.app.requestFleetPicker(fixture.state);
    auto* sheet = fixture.shown<FleetPickerSheet>();
    ASSERT_NE(sheet, nullptr);
    // Shown at once; the list comes later, and the sheet does not claim there are no hosts meanwhile.
    EXPECT_EQ(sheet->list()->count(), 0u);
    EXPECT_FALSE(sheet->emptyNote()->isVisibleTo(sheet));
    EXPECT_FALSE(sheet->openButton()->isEnabled());
    ASSERT_TRUE(test::waitUntil([&] { return sheet->list()->count() == std::size_t(count); }));
    EXPECT_FALSE(sheet->isListing());
    ASSERT_FALSE(sheet->toggles().empty());
    EXPECT_EQ(sheet->toggles().front()->text(), QStringLiteral("node 0"));

    // A change of the hosts while the sheet is open: the new list replaces the old one when it comes, and
    // the current row stays with its host.
    sheet->list()->setCurrentItem(3);
    std::vector<SSHHostProfile> hosts = fixture.app.state().manualHosts();
    hosts.erase(hosts.begin());
    fixture.app.state().setManualHosts(hosts);
    ASSERT_TRUE(test::waitUntil([&] { return sheet->list()->count() == std::size_t(count - 1); }));
    EXPECT_EQ(sheet->list()->currentItem(), std::optional<std::size_t>(2));
    EXPECT_EQ(sheet->toggles().front()->text(), QStringLiteral("node 1"));
    fixture.app.dismissSheet(fixture.state);
}

// Calls `exposed` with each window the platform exposes.
class ExposureWatch final : public QObject {
public:
    explicit ExposureWatch(std::function<void(QObject*)> exposed) : exposed_(std::move(exposed)) {
        qApp->installEventFilter(this);
    }
    ~ExposureWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose)
            exposed_(watched);
        return false;
    }

private:
    std::function<void(QObject*)> exposed_;
};

TEST(FleetPicker, AFleetOpensItsTabsInStepsWhileTheWindowAnswers) {
    SheetWindowFixture fixture;
    constexpr int count = 150;
    const std::vector<SSHHostProfile> hosts = test::unreachableHosts(count, 200);
    fixture.app.state().setManualHosts(hosts);
    fixture.app.requestFleetPicker(fixture.state);
    auto* sheet = fixture.shown<FleetPickerSheet>();
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->selectAllButton(), Qt::LeftButton);
    ASSERT_EQ(sheet->openButton()->text(), "Open 150 Sessions");

    // A tab a step, whatever the machine's speed; a beat of the event loop between the steps fires while the
    // fleet's tabs still come in.
    fixture.app.windows().setStepTime(std::chrono::milliseconds(0));
    int beats = 0;
    int beatsWhileOpening = 0;
    WindowState* fleet = nullptr;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] {
        ++beats;
        if (fleet && fixture.app.windows().isOpeningInSteps(*fleet))
            ++beatsWhileOpening;
    });
    beat.start(0);
    // The panes the fleet's window holds when the platform first exposes it, which is when Qt draws it.
    const auto paneCount = [&] {
        std::size_t panes = 0;
        for (const TabModel& tab : fleet->tabs())
            panes += tab.panes.size();
        return panes;
    };
    std::optional<std::size_t> panesWhenFirstDrawn;
    RavWindow* fleetWindow = nullptr;
    ExposureWatch watch([&](QObject* exposed) {
        if (fleetWindow && exposed == fleetWindow->windowHandle() && !panesWhenFirstDrawn)
            panesWhenFirstDrawn = paneCount();
    });
    QTest::mouseClick(sheet->openButton(), Qt::LeftButton);
    ASSERT_EQ(fixture.app.windows().list().size(), 2u);
    fleet = fixture.app.windows().list()[1];
    auto* controller = dynamic_cast<WorkspaceWindowController*>(fleet->controller());
    ASSERT_NE(controller, nullptr);
    fleetWindow = controller->window();
    // Made in the click's turn, put on screen in a later one: making, showing and drawing it would
    // otherwise hold the loop together.
    EXPECT_FALSE(fleetWindow->isVisible());
    // The first tabs come with the window, and its banner counts what is open.
    const std::size_t panesAtOpening = paneCount();
    EXPECT_LE(panesAtOpening, AppWindows::panesPerStep);
    EXPECT_GT(panesAtOpening, 0u);
    ASSERT_TRUE(fleet->banner().has_value());
    EXPECT_EQ(fleet->banner()->text, "Opening sessions: " + std::to_string(paneCount()) + " of " +
                                         std::to_string(count) + " are open.");
    ASSERT_TRUE(test::waitUntil([&] { return !fixture.app.windows().isOpeningInSteps(*fleet); }));
    EXPECT_GE(beatsWhileOpening, 3) << "the steps ran without the loop turning between them";
    // The steps began once the window was on screen and drawn with its first tabs.
    EXPECT_TRUE(fleetWindow->isVisible());
    ASSERT_TRUE(panesWhenFirstDrawn.has_value());
    EXPECT_EQ(*panesWhenFirstDrawn, panesAtOpening) << "a step came before the window was first drawn";
    if (const char* shots = std::getenv("RAVLEN_SCREENSHOTS")) {
        test::runFor(std::chrono::milliseconds(600));
        fleetWindow->grab().save(QString::fromUtf8(shots) + "/fleet-opened-in-steps.png");
    }
    EXPECT_FALSE(fleet->banner().has_value());

    // Every host, in list order, each with its session; the tabs titled in order.
    std::vector<std::string> opened;
    std::size_t number = 0;
    for (const TabModel& tab : fleet->tabs()) {
        EXPECT_EQ(tab.customTitle.value_or(""), "SSH Fleet " + std::to_string(++number));
        for (const PaneDescriptor& pane : tab.panes) {
            opened.push_back(std::get<SessionKind::Ssh>(pane.kind.value).hostAlias);
            EXPECT_NE(fixture.app.panes().session(pane.id), nullptr) << opened.back();
        }
    }
    std::vector<std::string> wanted;
    for (const SSHHostProfile& host : hosts)
        wanted.push_back(host.host);
    EXPECT_EQ(opened, wanted);
    fixture.app.terminateAllSessions();
}

} // namespace
} // namespace ravlen
