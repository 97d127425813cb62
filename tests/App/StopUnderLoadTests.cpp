// The real program under a flood of later launches, as twenty callers of the single-instance service at
// once: every caller has its answer promptly, only what the queue holds opens, and SIGTERM still saves
// and ends the program with its panes' programs within a few seconds.

#include "App/HandOverQueue.h"
#include "App/ProcessSweep.h"
#include "App/SingleInstance.h"
#include "common/TemporaryDirectory.h"
#include "common/WaitUntil.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <vector>

namespace ravlen {
namespace {

using test::waitUntil;

// The real program with a data folder and a home of its own, its panes running bash.
struct LaunchedRavlen {
    // Everything the program reads at start is written before it is launched. The settings name
    // /bin/bash as a shell that is not a login shell, so it reads ~/.bashrc, and HOME points at
    // the folder where that file was just written.
    LaunchedRavlen() {
        std::filesystem::create_directories(home);
        std::ofstream(home / ".bashrc") << "PS1='rv> '\n";
        std::filesystem::create_directories(data);
        std::filesystem::permissions(data, std::filesystem::perms::owner_all);
        std::ofstream(data / "settings.json")
            << R"({"payload": {"shellPath": "/bin/bash", "loginShell": false}, "schemaVersion": 1})";
        // Starts from the whole system environment because the program and the dbus-send callers
        // must find the same session bus; HOME alone is replaced.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
        process.setProcessEnvironment(environment);
        process.start(QString::fromUtf8(RAVLEN_BINARY),
                      {"-RavlenDataDir", QString::fromStdString(data.string()), "-RavlenFresh", "YES"});
    }
    // Covers a test that stopped early. A killed program can't end its panes itself, so the
    // sessions last noted in `leaders` are swept here.
    ~LaunchedRavlen() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
        ProcessSweep::kill(ProcessSweep::members(leaders));
    }
    // Refreshes `leaders` while the program runs. Once it has ended, QProcess has no process id to
    // look under, so the last list stays for the destructor.
    std::size_t shellCount() {
        if (process.state() == QProcess::NotRunning)
            return leaders.size();
        leaders = ProcessSweep::childSessionLeaders(static_cast<pid_t>(process.processId()));
        return leaders.size();
    }

    // Members are initialised in this order: `home` and `data` are built from `folder`, so it must
    // stay above them.
    test::TemporaryDirectory folder;
    std::filesystem::path home = folder / "home";
    std::filesystem::path data = folder / "data";
    QProcess process;
    std::vector<pid_t> leaders;
};

// Returns without waiting for the call; the receiver owns the process. The reply timeout of 20 s
// is longer than the 10 s the test allows, so a late answer shows as a caller still running.
// dbus-send splits the array at commas, so no path may contain one.
QProcess* openFoldersCall(const QString& service, const QStringList& paths) {
    auto* caller = new QProcess;
    caller->start(QStringLiteral("dbus-send"),
                  {"--session", "--print-reply", "--reply-timeout=20000", "--dest=" + service,
                   SingleInstance::objectPath, SingleInstance::interfaceName + ".OpenFolders",
                   "array:string:" + paths.join(',')});
    return caller;
}

TEST(StopUnderLoad, SigtermDuringAFloodOfHandOversSavesAndEndsTheProgramWithItsPanes) {
    LaunchedRavlen ravlen;
    ASSERT_TRUE(waitUntil([&] { return ravlen.shellCount() == 1; }, std::chrono::seconds(30)))
        << ravlen.process.readAllStandardError().toStdString();

    QStringList paths;
    for (int index = 0; index < 8; ++index) {
        const auto path = ravlen.folder / ("folder" + std::to_string(index));
        std::filesystem::create_directory(path);
        paths << QString::fromStdString(path.string());
    }
    const QString service = SingleInstance::busName(ravlen.data, false);
    std::vector<std::unique_ptr<QProcess>> callers;
    for (int index = 0; index < 20; ++index)
        callers.emplace_back(openFoldersCall(service, paths));
    EXPECT_TRUE(waitUntil(
        [&] {
            return std::all_of(callers.begin(), callers.end(),
                               [](const auto& caller) { return caller->state() == QProcess::NotRunning; });
        },
        std::chrono::seconds(10)))
        << "a caller had no answer within 10 s";
    const auto accepted = std::count_if(callers.begin(), callers.end(),
                                        [](const auto& caller) { return caller->exitCode() == 0; });
    // Each accepted call stands for eight folders, so the bound is the queue's maximum plus the
    // folders of one call.
    EXPECT_LE(accepted * paths.size(), static_cast<qsizetype>(HandOverQueue::maximumWaitingSteps) + 8);

    // Windows are opening when the signal comes.
    ASSERT_TRUE(waitUntil([&] { return ravlen.shellCount() >= 3; }, std::chrono::seconds(30)));
    // Taken before the signal, since the members are looked up through session leaders that should
    // be gone afterwards.
    const std::vector<pid_t> programs = ProcessSweep::members(ravlen.leaders);
    ::kill(static_cast<pid_t>(ravlen.process.processId()), SIGTERM);
    QElapsedTimer stopping;
    stopping.start();
    ASSERT_TRUE(
        waitUntil([&] { return ravlen.process.state() == QProcess::NotRunning; }, std::chrono::seconds(8)))
        << "still running 8 s after SIGTERM";
    // A program killed by the signal itself would give CrashExit, so this tells an orderly quit
    // from a forced end.
    EXPECT_EQ(ravlen.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ravlen.process.exitCode(), 0);
    EXPECT_TRUE(std::filesystem::exists(ravlen.data / "last-session.json"));
    EXPECT_TRUE(waitUntil(
        [&] {
            // Signal 0 sends nothing and tells whether the process exists. A zombie still exists,
            // so it is counted as ended.
            return std::none_of(programs.begin(), programs.end(), [](pid_t pid) {
                return ::kill(pid, 0) == 0 && !ProcessSweep::isZombie(pid);
            });
        },
        std::chrono::seconds(2)));
    std::cout << "stopped " << stopping.elapsed() << " ms after SIGTERM with " << programs.size()
              << " pane programs\n";
}

} // namespace
} // namespace ravlen
