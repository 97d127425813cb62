// The single-instance service on a private session bus (the test runs under its own
// dbus-run-session), called from another process as a second launch or a file manager would.

#include "App/SingleInstance.h"
#include "TerminalCore/ManualScheduler.h"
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
QProcess* call(const QString& method, const QStringList& paths, const QString& service = serviceName) {
    // Returns while dbus-send is still running, and the caller owns the process. Waiting here
    // would block the event loop that has to answer the call, as the service lives in this same
    // process. The paths are joined with commas, which dbus-send splits again, so no path may
    // contain one.
    auto* process = new QProcess;
    process->start(QStringLiteral("dbus-send"),
                   {"--session", "--print-reply", "--reply-timeout=20000", "--dest=" + service,
                    SingleInstance::objectPath, SingleInstance::interfaceName + "." + method,
                    "array:string:" + paths.join(',')});
    return process;
}

std::size_t lineCount(const std::string& text) {
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// Counts matches that do not overlap; part must not be empty, or the search would never move on.
std::size_t timesFound(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The claim's result is kept in claimed because a constructor cannot use ASSERT; each test checks
// it first. Every test gets a fresh instance that claims the same name.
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
    // Declared before the handler that refers to it, as the handler runs later, while the test
    // waits for the folders.
    std::unique_ptr<QProcess> caller;
    std::vector<std::string> opened;
    bool answeredFirst = false;
    // On the first folder the handler itself waits for dbus-send to end. If the service answered
    // only after its handlers returned, that wait would run out and answeredFirst would stay
    // false.
    instance.onOpenFolder = [&](const std::string& path) {
        // Building the windows takes long: the caller must have its answer by now.
        if (opened.empty())
            answeredFirst = waitUntil([&] { return caller->state() == QProcess::NotRunning; });
        opened.push_back(path);
    };
    ::testing::internal::CaptureStderr();
    caller.reset(call(QStringLiteral("OpenFolders"), paths));
    const bool done = waitUntil([&] { return opened.size() == 16; }, std::chrono::seconds(30));
    test::runFor(std::chrono::milliseconds(500)); // no more come
    // Capturing ends before the first assertion that can leave the test, so a failure does not
    // leave stderr captured for the next one.
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done) << opened.size();
    EXPECT_TRUE(answeredFirst);
    EXPECT_EQ(caller->exitCode(), 0) << caller->readAllStandardError().toStdString();
    ASSERT_EQ(opened.size(), 16u);
    EXPECT_EQ(opened.front(), paths.front().toStdString());
    // One line for the whole call, not one for each dropped path: 100 given less 16 taken makes
    // the 84 it names.
    EXPECT_EQ(lineCount(said), 1u) << said;
    EXPECT_NE(said.find("84 of 100"), std::string::npos) << said;
}

TEST_F(Service, RefusesPathsThatDoNotExistOrAreLongerThanTheSystemTakes) {
    ASSERT_TRUE(claimed);
    const std::string real = folders.path().string();
    // Only the first and last can be opened, and both mean the same folder. The second does not
    // exist, the third is 5001 characters against Linux's usual limit of 4096, and the fourth is
    // relative, hence "3 of 5" below.
    const QStringList paths{QString::fromStdString(real), QString::fromStdString(real + "/no-such-folder"),
                            "/" + QString(5000, 'a'), QStringLiteral("relative/path"),
                            QString::fromStdString("file://" + real)};
    // Each method has its own callback, so a case sets the one that its method should reach.
    struct Case {
        const char* method;
        std::function<void(SingleInstance&, std::vector<std::string>&)> listen;
    };
    const Case cases[] = {
        {"OpenFolders",
         [](SingleInstance& service, std::vector<std::string>& opened) {
             service.onOpenFolder = [&opened](const std::string& path) { opened.push_back(path); };
         }},
        {"OpenFolderService",
         [](SingleInstance& service, std::vector<std::string>& opened) {
             service.onOpenFolderService = [&opened](const std::string& path) { opened.push_back(path); };
         }},
    };
    for (const Case& item : cases) {
        std::vector<std::string> opened;
        item.listen(instance, opened);
        ::testing::internal::CaptureStderr();
        std::unique_ptr<QProcess> caller(call(QString::fromLatin1(item.method), paths));
        // Both are waited for, so the check does not depend on whether the folders or the end of
        // dbus-send comes first.
        const bool done =
            waitUntil([&] { return opened.size() == 2 && caller->state() == QProcess::NotRunning; });
        const std::string said = ::testing::internal::GetCapturedStderr();
        ASSERT_TRUE(done) << item.method;
        // The plain path and the file URI arrive in the same form, and the duplicate is not
        // merged.
        EXPECT_EQ(opened, (std::vector<std::string>{real, real})) << item.method;
        EXPECT_EQ(lineCount(said), 1u) << item.method << ": " << said;
        EXPECT_NE(said.find("3 of 5"), std::string::npos) << item.method << ": " << said;
    }
}

TEST_F(Service, ActivateAndNewWindowAlsoAnswerFirst) {
    ASSERT_TRUE(claimed);
    for (const char* method : {"Activate", "NewWindow"}) {
        // Started here and not through call(), which always adds a list of paths that these
        // methods do not take.
        std::unique_ptr<QProcess> caller(new QProcess);
        bool answeredFirst = false;
        bool ran = false;
        const auto act = [&] {
            // The same check as for folders: the caller must be able to finish while the handler
            // is still running.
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

// Twenty later launches at once, eight folders each, against an instance whose clock stands still
// until the test moves it: every caller has its answer at once, those beyond the queue's room a
// refusal that says so, and the windows open only at the queue's pace, no more than it holds.
TEST(ServiceUnderLoad, ManyCallersAtOnceAreAnsweredAndOnlyWhatTheQueueHoldsOpensAtItsPace) {
    const QString loadedService = QStringLiteral("org.ravlen.Ravlen.Folder_load");
    ManualScheduler clock;
    // With the test's clock the queue cannot move during the calls, so how many are accepted does
    // not depend on the machine's speed.
    SingleInstance instance(clock);
    ASSERT_TRUE(instance.claim(loadedService));
    test::TemporaryDirectory folders;
    // Twenty callers with eight folders each ask for 160 windows, more than the queue holds.
    constexpr int callerCount = 20;
    constexpr std::size_t pathsEach = 8;
    QStringList paths;
    for (std::size_t index = 0; index < pathsEach; ++index) {
        const auto folder = folders / ("folder" + std::to_string(index));
        std::filesystem::create_directory(folder);
        paths << QString::fromStdString(folder.string());
    }
    std::size_t opened = 0;
    instance.onOpenFolder = [&](const std::string&) { ++opened; };

    ::testing::internal::CaptureStderr();
    std::vector<std::unique_ptr<QProcess>> callers;
    // All are started before any is waited for, so their requests compete for the same room.
    for (int index = 0; index < callerCount; ++index)
        callers.emplace_back(call(QStringLiteral("OpenFolders"), paths, loadedService));
    // This wait also turns the event loop in which the instance receives and answers the calls.
    const bool allAnswered = waitUntil([&] {
        return std::all_of(callers.begin(), callers.end(),
                           [](const auto& caller) { return caller->state() == QProcess::NotRunning; });
    });
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(allAnswered);

    std::size_t accepted = 0;
    for (const auto& caller : callers) {
        const std::string error = caller->readAllStandardError().toStdString();
        // dbus-send exits with 0 only when it got a normal reply; an error reply is printed on its
        // stderr, which is read above.
        if (caller->exitCode() == 0) {
            ++accepted;
            continue;
        }
        EXPECT_NE(error.find(SingleInstance::busyError.toStdString()), std::string::npos) << error;
        EXPECT_NE(error.find("OpenFolders asked for 8 windows while"), std::string::npos) << error;
        EXPECT_NE(error.find("refused and nothing was opened"), std::string::npos) << error;
    }
    // Requests are taken whole or not at all, so the accepted ones fill the queue exactly, with
    // eight steps each.
    EXPECT_EQ(accepted * pathsEach, HandOverQueue::maximumWaitingSteps);
    // Each refusal is also reported once on the instance's own stderr, besides the error sent to
    // the caller.
    EXPECT_EQ(timesFound(said, "so it was refused"), callerCount - accepted) << said;
    EXPECT_EQ(opened, 0u); // nothing before the queue's first turn

    // A window at once, then one each quarter of a second.
    clock.advance(std::chrono::seconds(1));
    // Steps run at 0, 250, 500, 750 and 1000 ms: one at once and four in the second that follows,
    // five in all.
    EXPECT_EQ(opened, 1u + HandOverQueue::stepsPerSecond);
    clock.advance(std::chrono::seconds(60));
    // Even all 160 windows would need less than 40 seconds at this pace, so a minute empties the
    // queue, and a refused request would show up as a larger count.
    EXPECT_EQ(opened, HandOverQueue::maximumWaitingSteps);
}

} // namespace
} // namespace ravlen

int main(int argc, char** argv) {
    return ravlen::test::runOnPlatform<QCoreApplication>(argc, argv);
}
