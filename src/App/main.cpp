// Ravlen's entry point: the display checked, the launch options read, one instance per data folder,
// then the application delegate launches inside the event loop.

#include "App/AppDelegate.h"
#include "App/DisplayCheck.h"
#include "App/LaunchOptions.h"
#include "App/MallocArenas.h"
#include "App/SingleInstance.h"
#include "App/StopSignals.h"
#include "SessionStore/StoreLocations.h"
#include "Views/Panes/UserInputApplication.h"

#include <QDir>
#include <QTimer>

#include <cstdio>
#include <filesystem>

namespace {

QStringList absolutePaths(const std::vector<std::string>& paths) {
    // The running instance takes only absolute paths: relative ones are resolved here, where they
    // were typed.
    QStringList absolute;
    for (const std::string& path : paths) {
        std::error_code error;
        const auto resolved = std::filesystem::absolute(path, error);
        if (!error)
            absolute.append(QString::fromStdString(resolved.lexically_normal().string()));
    }
    return absolute;
}

} // namespace

int main(int argc, char** argv) {
    using namespace ravlen;
    MallocArenas::limit();

    std::vector<std::string> arguments(argv + 1, argv + argc);
    const LaunchOptions options =
        LaunchOptions::parse(arguments, LaunchOptions::readStored(), QDir::homePath().toStdString());
    for (const std::string& note : options.notes)
        std::fprintf(stderr, "ravlen: %s\n", note.c_str());

    DisplayCheck::choosePlatform();
    if (const auto problem = DisplayCheck::problem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 1;
    }

    UserInputApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ravlen"));
    QCoreApplication::setApplicationVersion(QStringLiteral(RAVLEN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("ravlen"));
    QGuiApplication::setQuitOnLastWindowClosed(false);

    const bool standardFolder = !options.dataDir;
    const std::filesystem::path dataFolder =
        options.dataDir ? std::filesystem::path(*options.dataDir) : StoreLocations::standard().root;
    const QString busName = SingleInstance::busName(dataFolder, standardFolder);
    SingleInstance instance;
    if (!instance.claim(busName)) {
        const SingleInstance::HandOver handOver =
            SingleInstance::forward(busName, options.newWindow, absolutePaths(options.folders),
                                    absolutePaths(options.serviceFolders));
        switch (handOver.outcome) {
        case SingleInstance::HandOver::Outcome::accepted:
            return 0;
        case SingleInstance::HandOver::Outcome::refused:
            std::fprintf(stderr, "ravlen: %s\n", handOver.message.c_str());
            return 1;
        case SingleInstance::HandOver::Outcome::unanswered:
            break;
        }
        std::fprintf(stderr, "ravlen: the running instance (%s) did not answer.\n",
                     busName.toUtf8().constData());
        return 1;
    }

    LaunchOptions launched = options;
    launched.folders.clear();
    for (const QString& folder : absolutePaths(options.folders))
        launched.folders.push_back(folder.toStdString());
    AppDelegate delegate(launched);
    delegate.answerHandOvers(instance);
    StopSignals stopSignals([&delegate](int) { delegate.quitNow(); });

    QTimer::singleShot(0, &delegate, [&delegate, &options] {
        delegate.launch();
        if (!options.serviceFolders.empty())
            delegate.openFolderService([&] {
                std::vector<std::string> paths;
                for (const QString& each : absolutePaths(options.serviceFolders))
                    paths.push_back(each.toStdString());
                return paths;
            }());
    });
    return application.exec();
}
