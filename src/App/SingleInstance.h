#pragma once
// One running Ravlen per data folder, found on the session bus: the standard folder's instance owns
// "org.ravlen.Ravlen", another folder's a name of its own. The first launch owns the name and answers
// Activate, NewWindow, OpenFolders and OpenFolderService; a later launch hands its request over and
// ends (a later launch sends file:// URIs, so a folder's name keeps its bytes whatever they are). The
// methods take only absolute paths or file:// URIs, never a command or a data folder, at
// most `maximumPathsPerCall` of them, each of which must exist; they answer before acting, and what
// they accept waits in a `HandOverQueue`. A request the queue has no room for is refused with the
// error `busyError`, whose message the later launch prints.

#include "App/HandOverQueue.h"

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

class SingleInstance final : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.ravlen.Ravlen")

public:
    static inline const QString objectPath = QStringLiteral("/org/ravlen/Ravlen");
    static inline const QString interfaceName = QStringLiteral("org.ravlen.Ravlen");
    // A hand-over opens a window per path: more than this in one call is refused, not queued.
    static constexpr qsizetype maximumPathsPerCall = 16;
    static inline const QString busyError = QStringLiteral("org.ravlen.Ravlen.Error.Busy");

    // "org.ravlen.Ravlen" for the standard folder; "org.ravlen.Ravlen.Folder_" and a hash of the
    // folder's absolute path for any other.
    static QString busName(const std::filesystem::path& dataFolder, bool isStandard);
    // A path from a caller: an absolute path (as UTF-8), or a file:// URI of this machine whose
    // percent-encoded bytes are the path's own, UTF-8 or not; none for anything else.
    static std::optional<std::string> localPath(const QString& pathOrURI);
    // The file:// URI that carries an absolute path's bytes, any byte that is not plainly safe
    // percent-encoded: the bus takes UTF-8 only, and a folder's name need not be.
    static QString fileURI(const std::string& absolutePath);

    explicit SingleInstance(Scheduler& scheduler = Scheduler::system(), QObject* parent = nullptr);

    // Owns the name on the session bus and answers there; false when another process owns it.
    // Without a session bus the process runs on its own and true is returned.
    bool claim(const QString& name);

    // What the running instance said to a later launch.
    struct HandOver {
        enum class Outcome { accepted, refused, unanswered };
        Outcome outcome = Outcome::accepted;
        std::string message; // a refusal's reason, in the running instance's words
    };
    // A later launch: hands the request to the running instance. Folders open a window each, so
    // `newWindow` beside them asks for nothing more.
    static HandOver forward(const QString& name, bool newWindow, const QStringList& folders,
                            const QStringList& serviceFolders);

    // Called as the queue reaches each step: one window each (Activate opens one only when none is open).
    std::function<void()> onActivate;
    std::function<void()> onNewWindow;
    using PathHandler = std::function<void(const std::string& path)>;
    PathHandler onOpenFolder;
    PathHandler onOpenFolderService;

public slots:
    void Activate();
    void NewWindow();
    void OpenFolders(const QStringList& paths);
    void OpenFolderService(const QStringList& paths);

private:
    // Queues the steps, or refuses the call with a line on stderr and the busy error as its answer.
    void handOver(const QString& method, std::vector<std::function<void()>> steps);
    // One step for each path accepted, handing it to `handler`.
    void handOverPaths(const QString& method, const QStringList& paths, PathHandler SingleInstance::*handler);

    HandOverQueue queue_;
};

} // namespace ravlen
