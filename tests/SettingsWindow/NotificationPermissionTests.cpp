// Switching notifications on asks the desktop through the real notifier: granted when a notification
// server answers on the session bus, refused when none does, and refused at once, without asking and
// without touching `authorized`, when there is no session bus at all. The bus tests run under their
// own dbus-run-session; the no-bus test runs in a process of its own whose bus address leads nowhere.

#include "AppCore/DBusNotifier.h"
#include "AppCore/FakeBusServices.h"
#include "SettingsTestSupport.h"
#include "SettingsWindow/GeneralSettings.h"

#include <QSignalSpy>

namespace ravlen {
namespace {

using test::FakeNotificationServer;
using test::Served;
using test::waitUntil;
using testing::SettingsFixture;

const QString notifyText = "Notify when a long command finishes or an SSH session ends";

struct NotificationPermission : ::testing::Test, SettingsFixture {
    NotificationPermission() {
        environment.notifier = notifier;
        open();
        page = view->findChild<GeneralSettings*>();
    }
    std::shared_ptr<DBusNotifier> notifier = std::make_shared<DBusNotifier>();
    GeneralSettings* page = nullptr;
};

TEST_F(NotificationPermission, AnsweringServerGrantsWithNoMessage) {
    FakeNotificationServer server({"body"});
    Served served("notifications", "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                  &server);
    ASSERT_TRUE(served.registered);
    toggle(notifyText)->click();
    EXPECT_TRUE(model->state().settings().notifyOnLongCommand) << "written before the answer";
    ASSERT_TRUE(waitUntil([&] { return notifier->authorized(); }));
    EXPECT_EQ(page->notificationNote(), "");
}

TEST_F(NotificationPermission, NoServerRefusesAndTheToggleStaysOn) {
    toggle(notifyText)->click();
    ASSERT_TRUE(waitUntil([&] { return !page->notificationNote().isEmpty(); }, std::chrono::seconds(10)));
    EXPECT_EQ(page->notificationNote(), GeneralSettings::refusalText());
    EXPECT_FALSE(notifier->authorized());
    EXPECT_TRUE(toggle(notifyText)->isChecked());
    EXPECT_TRUE(model->state().settings().notifyOnLongCommand);
}

TEST_F(NotificationPermission, WithoutASessionBusItRefusesAtOnceAndLeavesAuthorizedAlone) {
    ASSERT_FALSE(QDBusConnection::sessionBus().isConnected()) << "run with a bus address that leads nowhere";
    QSignalSpy authorized(notifier.get(), &Notifier::authorizedChanged);
    toggle(notifyText)->click();
    EXPECT_EQ(page->notificationNote(), GeneralSettings::refusalText());
    EXPECT_TRUE(model->state().settings().notifyOnLongCommand);
    test::runFor(std::chrono::milliseconds(200));
    EXPECT_EQ(authorized.count(), 0);
}

} // namespace
} // namespace ravlen

int main(int argc, char** argv) {
    return ravlen::test::runOffscreen<QApplication>(argc, argv);
}
