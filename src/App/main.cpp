// Ravlen's entry point: the display checked, the launch options read, one instance per data folder,
// then the application delegate launches inside the event loop.

#include "App/AppDelegate.h"
#include "App/DisplayCheck.h"
#include "App/LaunchOptions.h"
#include "App/MallocArenas.h"
#include "App/SingleInstance.h"
#include "App/StopSignals.h"
#include "SessionStore/StoreLocations.h"
#include "Support/Utf8.h"
#include "Views/Panes/UserInputApplication.h"

#include <QDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

// A folder's name is its bytes, which need not be UTF-8: they go from the command line to the shell's
// start folder without ever becoming text, since text would turn a byte such as 0xFF into U+FFFD and
// so name another folder. Relative paths are made absolute here, where they were typed; one that
// cannot be is refused with a line on stderr, and nothing is opened in its place.
std::vector<std::string> absolutePaths(const std::vector<std::string>& paths) {
    std::vector<std::string> absolute;
    for (const std::string& path : paths) {
        std::error_code error;
        const auto resolved = std::filesystem::absolute(path, error);
        if (error) {
            std::fprintf(stderr, "ravlen: %s cannot be opened (%s); nothing was opened for it.\n",
                         ravlen::utf8::sanitized(path).c_str(), error.message().c_str());
            continue;
        }
        absolute.push_back(resolved.lexically_normal().string());
    }
    return absolute;
}

// The running instance is reached over the session bus, whose strings must be UTF-8: each path goes
// as a file URI with its bytes percent-encoded.
QStringList fileURIs(const std::vector<std::string>& paths) {
    QStringList uris;
    for (const std::string& path : absolutePaths(paths))
        uris.append(ravlen::SingleInstance::fileURI(path));
    return uris;
}

// The home folder as the system gives it, in bytes: QDir would give it as text.
std::string homeFolder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/')
        return home;
    return QDir::homePath().toStdString();
}

} // namespace

int main(int argc, char** argv) {
    using namespace ravlen;
    MallocArenas::limit();

    std::vector<std::string> arguments(argv + 1, argv + argc);
    const LaunchOptions options = LaunchOptions::parse(arguments, LaunchOptions::readStored(), homeFolder());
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
        const SingleInstance::HandOver handOver = SingleInstance::forward(
            busName, options.newWindow, fileURIs(options.folders), fileURIs(options.serviceFolders));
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
    launched.folders = absolutePaths(options.folders);
    launched.serviceFolders = absolutePaths(options.serviceFolders);
    AppDelegate delegate(launched);
    delegate.answerHandOvers(instance);
    StopSignals stopSignals([&delegate](int) { delegate.quitNow(); });

    QTimer::singleShot(0, &delegate, [&delegate, &launched] {
        delegate.launch();
        if (!launched.serviceFolders.empty())
            delegate.openFolderService(launched.serviceFolders);
    });
    return application.exec();
}
