// What the model hands to the desktop over a private session bus (the test runs under its own
// dbus-run-session): revealing a file through the file manager, or opening its folder when no file
// manager answers, and notifications of long jobs.

#include "AppCore/DBusNotifier.h"
#include "FakeBusServices.h"
#include "ShellJobs.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>
#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

using namespace std::chrono_literals;
using test::FakeFileManager;
using test::FakeNotificationServer;
using test::Served;

// Stands in for the desktop's handler of file URLs, so nothing is really opened.
class OpenedFiles : public QObject {
    Q_OBJECT

public:
    OpenedFiles() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~OpenedFiles() override { QDesktopServices::unsetUrlHandler("file"); }
    std::vector<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.push_back(url); }
};

class DesktopBus : public ::testing::Test, public ModelFixture {
protected:
    DesktopBus() { environment.desktop = std::make_shared<SystemDesktop>(); }
    OpenedFiles files;
};

TEST_F(DesktopBus, AFileLinkIsShownByTheFileManagerAndNeverOpened) {
    FakeFileManager fileManager;
    Served served("file-manager", "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                  &fileManager);
    ASSERT_TRUE(served.registered);
    AppModel& model = makeModel();
    model.panes().openLink("file:///tmp/folder/notes.txt");
    ASSERT_TRUE(waitUntil([&] { return !fileManager.shown.empty(); }));
    EXPECT_EQ(fileManager.shown.front().first, QStringList{"file:///tmp/folder/notes.txt"});
    EXPECT_EQ(fileManager.shown.front().second, "");
    // Time for a fallback that must not come.
    test::runFor(300ms);
    EXPECT_TRUE(files.opened.empty());
    EXPECT_EQ(fileManager.shown.size(), 1u);
}

TEST_F(DesktopBus, WithoutAFileManagerTheFoldersOpenNotTheFile) {
    AppModel& model = makeModel();
    model.panes().openLink("file:///tmp/folder/run-me.desktop");
    ASSERT_TRUE(waitUntil([&] { return !files.opened.empty(); },
                          std::chrono::milliseconds(DBusNotifier::callTimeoutMs + 2000)));
    EXPECT_EQ(files.opened, std::vector<QUrl>{QUrl("file:///tmp/folder")});
}

TEST_F(DesktopBus, ALongJobsNotificationReachesTheServer) {
    FakeNotificationServer server({"body"});
    Served served("notifications", "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                  &server);
    ASSERT_TRUE(served.registered);
    auto busNotifier = std::make_shared<DBusNotifier>();
    environment.notifier = busNotifier;
    busNotifier->refreshAuthorization();
    ASSERT_TRUE(waitUntil([&] { return busNotifier->authorized(); }));

    AppModel& model = makeModel();
    AppSettings settings = model.state().settings();
    settings.notifyOnLongCommand = true;
    settings.longCommandSeconds = 10;
    model.state().setSettings(settings);
    const PaneID pane = startShellPane(model);
    ASSERT_TRUE(runSleepJob(model, scheduler, pane, 12s));
    ASSERT_TRUE(waitUntil([&] { return !server.received.empty(); }));
    EXPECT_EQ(server.received.front().app, "Ravlen");
    EXPECT_EQ(server.received.front().summary, "sleep finished");
    EXPECT_EQ(server.received.front().body, "Ran for 12s.");
    EXPECT_EQ(server.received.front().hints.value("suppress-sound"), QVariant(true));
}

} // namespace
} // namespace ravlen::testing

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return ravlen::test::runOnPrivateBus<QGuiApplication>(argc, argv);
}

#include "DesktopBusTests.moc"
