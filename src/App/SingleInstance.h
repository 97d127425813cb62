#pragma once
// One running Ravlen per data folder, found on the session bus: the standard folder's instance owns
// "org.ravlen.Ravlen", another folder's a name of its own. The first launch owns the name and answers
// Activate, NewWindow, OpenFolders and OpenFolderService; a later launch hands its request over and
// ends. The methods take only absolute paths or file:// URIs, never a command or a data folder, at
// most `maximumPathsPerCall` of them, each of which must exist; they answer before acting.

#include <QObject>
#include <QString>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

class SingleInstance final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.ravlen.Ravlen")

public:
    static inline const QString objectPath = QStringLiteral("/org/ravlen/Ravlen");
    static inline const QString interfaceName = QStringLiteral("org.ravlen.Ravlen");
    // A hand-over opens a window per path: more than this in one call is refused, not queued.
    static constexpr qsizetype maximumPathsPerCall = 16;

    // "org.ravlen.Ravlen" for the standard folder; "org.ravlen.Ravlen.Folder_" and a hash of the
    // folder's absolute path for any other.
    static QString busName(const std::filesystem::path& dataFolder, bool isStandard);
    // A path from a caller: an absolute path, or a file:// URI of this machine; none for anything else.
    static std::optional<std::string> localPath(const QString& pathOrURI);

    explicit SingleInstance(QObject* parent = nullptr);

    // Owns the name on the session bus and answers there; false when another process owns it.
    // Without a session bus the process runs on its own and true is returned.
    bool claim(const QString& name);

    // A later launch: hands the request to the running instance; false when it did not answer.
    static bool forward(const QString& name, bool newWindow, const QStringList& folders,
                        const QStringList& serviceFolders);

    std::function<void()> onActivate;
    std::function<void()> onNewWindow;
    std::function<void(std::vector<std::string> paths)> onOpenFolders;
    std::function<void(std::vector<std::string> paths)> onOpenFolderService;

public slots:
    void Activate();
    void NewWindow();
    void OpenFolders(const QStringList& paths);
    void OpenFolderService(const QStringList& paths);
};

} // namespace ravlen
