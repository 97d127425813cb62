// The single-instance service on a private session bus (the test runs under its own
// dbus-run-session), called from another process as a second launch or a file manager would.

#include "App/SingleInstance.h"
#include "common/OffscreenApplication.h"
#include "common/TemporaryDirectory.h"
#include "common/WaitUntil.h"

#include <QCoreApplication>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ravlen {
namespace {

using test::waitUntil;

const QString serviceName = QStringLiteral("org.ravlen.Ravlen.Folder_test");

// Calls a method of the service with a list of paths through dbus-send, which waits for the answer.
QProcess* call(const QString& method, const QStringList& paths) {
    auto* process = new QProcess;
    process->start(QStringLiteral("dbus-send"),
                   {"--session", "--print-reply", "--reply-timeout=20000", "--dest=" + serviceName,
                    SingleInstance::objectPath, SingleInstance::interfaceName + "." + method,
                    "array:string:" + paths.join(',')});
    return process;
}

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

struct Service : ::testing::Test {
    Service() { claimed = instance.claim(serviceName); }
    SingleInstance instance;
    bool claimed = false;
    test::TemporaryDirectory folders;
};

TEST_F(Service, AnswersBeforeOpeningAndTakesAtMostSixteenPathsACall) {
    ASSERT_TRUE(claimed);
    QStringList paths;
    for (int index = 0; index < 100; ++index) {
        const auto folder = folders / ("folder" + std::to_string(index));
        std::filesystem::create_directory(folder);
        paths << QString::fromStdString(folder.string());
    }
    std::unique_ptr<QProcess> caller;
    std::optional<std::vector<std::string>> opened;
    bool answeredFirst = false;
    instance.onOpenFolders = [&](std::vector<std::string> accepted) {
        // Building the windows takes long: the caller must have its answer by now.
        answeredFirst = waitUntil([&] { return caller->state() == QProcess::NotRunning; });
        opened = std::move(accepted);
    };
    ::testing::internal::CaptureStderr();
    caller.reset(call(QStringLiteral("OpenFolders"), paths));
    const bool done = waitUntil([&] { return opened.has_value(); }, std::chrono::seconds(30));
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done);
    EXPECT_TRUE(answeredFirst);
    EXPECT_EQ(caller->exitCode(), 0) << caller->readAllStandardError().toStdString();
    ASSERT_EQ(opened->size(), 16u);
    EXPECT_EQ(opened->front(), paths.front().toStdString());
    EXPECT_EQ(lineCount(said), 1u) << said;
    EXPECT_NE(said.find("84 of 100"), std::string::npos) << said;
}

TEST_F(Service, RefusesPathsThatDoNotExistOrAreLongerThanTheSystemTakes) {
    ASSERT_TRUE(claimed);
    const std::string real = folders.path().string();
    const QStringList paths{QString::fromStdString(real), QString::fromStdString(real + "/no-such-folder"),
                            "/" + QString(5000, 'a'), QStringLiteral("relative/path"),
                            QString::fromStdString("file://" + real)};
    struct Case {
        const char* method;
        std::function<void(SingleInstance&, std::optional<std::vector<std::string>>&)> listen;
    };
    const Case cases[] = {
        {"OpenFolders",
         [](SingleInstance& service, std::optional<std::vector<std::string>>& opened) {
             service.onOpenFolders = [&opened](std::vector<std::string> accepted) { opened = accepted; };
         }},
        {"OpenFolderService",
         [](SingleInstance& service, std::optional<std::vector<std::string>>& opened) {
             service.onOpenFolderService = [&opened](std::vector<std::string> accepted) {
                 opened = accepted;
             };
         }},
    };
    for (const Case& item : cases) {
        std::optional<std::vector<std::string>> opened;
        item.listen(instance, opened);
        ::testing::internal::CaptureStderr();
        std::unique_ptr<QProcess> caller(call(QString::fromLatin1(item.method), paths));
        const bool done =
            waitUntil([&] { return opened.has_value() && caller->state() == QProcess::NotRunning; });
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(done) << item.method;
        EXPECT_EQ(*opened, (std::vector<std::string>{real, real})) << item.method;
        EXPECT_EQ(lineCount(said), 1u) << item.method << ": " << said;
        EXPECT_NE(said.find("3 of 5"), std::string::npos) << item.method << ": " << said;
    }
}

TEST_F(Service, ActivateAndNewWindowAlsoAnswerFirst) {
    ASSERT_TRUE(claimed);
    for (const char* method : {"Activate", "NewWindow"}) {
        std::unique_ptr<QProcess> caller(new QProcess);
        bool answeredFirst = false;
        bool ran = false;
        const auto act = [&] {
            answeredFirst = waitUntil([&] { return caller->state() == QProcess::NotRunning; });
            ran = true;
        };
        instance.onActivate = act;
        instance.onNewWindow = act;
        caller->start(QStringLiteral("dbus-send"),
                      {"--session", "--print-reply", "--reply-timeout=20000", "--dest=" + serviceName,
                       SingleInstance::objectPath, SingleInstance::interfaceName + "." + method});
        ASSERT_TRUE(waitUntil([&] { return ran; }, std::chrono::seconds(30))) << method;
        EXPECT_TRUE(answeredFirst) << method;
    }
}

} // namespace
} // namespace ravlen

int main(int argc, char** argv) {
    return ravlen::test::runOnPlatform<QCoreApplication>(argc, argv);
}
