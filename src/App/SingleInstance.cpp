#include "App/SingleInstance.h"

#include "Support/Hash.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QTimer>
#include <QUrl>

#include <climits>
#include <cstdio>

#include <fmt/format.h>

namespace ravlen {

namespace {

constexpr int forwardTimeoutMilliseconds = 5000;

// Refuses what no folder can be before anything is built: more paths than a hand-over needs,
// paths that do not exist, and paths longer than the system takes. One line on stderr says what went.
std::vector<std::string> acceptedPaths(const QString& method, const QStringList& paths) {
    std::vector<std::string> accepted;
    std::size_t missing = 0;
    std::size_t unusable = 0;
    const auto considered = std::min<qsizetype>(paths.size(), SingleInstance::maximumPathsPerCall);
    for (qsizetype index = 0; index < considered; ++index) {
        const QString& each = paths[index];
        if (each.toUtf8().size() >= PATH_MAX) {
            ++unusable;
            continue;
        }
        auto path = SingleInstance::localPath(each);
        if (!path) {
            ++unusable;
            continue;
        }
        std::error_code error;
        if (!std::filesystem::exists(*path, error)) {
            ++missing;
            continue;
        }
        accepted.push_back(std::move(*path));
    }
    const auto beyond = static_cast<std::size_t>(paths.size() - considered);
    if (beyond > 0 || missing > 0 || unusable > 0) {
        std::fprintf(
            stderr,
            "ravlen: %s refused %zu of %zu paths (%zu over the limit of %lld a call, %zu not found, %zu "
            "not local paths or too long)\n",
            method.toUtf8().constData(), beyond + missing + unusable, static_cast<std::size_t>(paths.size()),
            beyond, static_cast<long long>(SingleInstance::maximumPathsPerCall), missing, unusable);
    }
    return accepted;
}

// The caller gets its answer before any window is built: the bus call returns with this slot, and
// building a window takes long enough for the caller to give up waiting.
void later(QObject* context, std::function<void()> run) {
    QTimer::singleShot(0, context, std::move(run));
}

} // namespace

QString SingleInstance::busName(const std::filesystem::path& dataFolder, bool isStandard) {
    if (isStandard)
        return interfaceName;
    const std::string path = std::filesystem::absolute(dataFolder).lexically_normal().string();
    return QString::fromStdString(fmt::format("org.ravlen.Ravlen.Folder_{:016x}", fnv1a64(path)));
}

std::optional<std::string> SingleInstance::localPath(const QString& pathOrURI) {
    if (pathOrURI.startsWith('/'))
        return std::filesystem::path(pathOrURI.toStdString()).lexically_normal().string();
    const QUrl url(pathOrURI, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QStringLiteral("file") || !url.isLocalFile())
        return std::nullopt;
    const QString host = url.host();
    if (!host.isEmpty() && host != QStringLiteral("localhost"))
        return std::nullopt;
    const QString local = url.path(QUrl::FullyDecoded);
    if (!local.startsWith('/'))
        return std::nullopt;
    return std::filesystem::path(local.toStdString()).lexically_normal().string();
}

SingleInstance::SingleInstance(QObject* parent) : QObject(parent) {}

bool SingleInstance::claim(const QString& name) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return true;
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots))
        return true;
    if (!bus.registerService(name)) {
        bus.unregisterObject(objectPath);
        return false;
    }
    return true;
}

bool SingleInstance::forward(const QString& name, bool newWindow, const QStringList& folders,
                             const QStringList& serviceFolders) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    const auto call = [&](const QString& method, const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(name, objectPath, interfaceName, method);
        message.setArguments(arguments);
        return bus.call(message, QDBus::Block, forwardTimeoutMilliseconds).type() ==
               QDBusMessage::ReplyMessage;
    };
    bool answered = true;
    if (!folders.isEmpty())
        answered = call(QStringLiteral("OpenFolders"), {folders}) && answered;
    if (!serviceFolders.isEmpty())
        answered = call(QStringLiteral("OpenFolderService"), {serviceFolders}) && answered;
    if (newWindow)
        answered = call(QStringLiteral("NewWindow"), {}) && answered;
    if (folders.isEmpty() && serviceFolders.isEmpty() && !newWindow)
        answered = call(QStringLiteral("Activate"), {});
    return answered;
}

void SingleInstance::Activate() {
    later(this, [this] {
        if (onActivate)
            onActivate();
    });
}

void SingleInstance::NewWindow() {
    later(this, [this] {
        if (onNewWindow)
            onNewWindow();
    });
}

void SingleInstance::OpenFolders(const QStringList& paths) {
    later(this, [this, accepted = acceptedPaths(QStringLiteral("OpenFolders"), paths)] {
        if (onOpenFolders)
            onOpenFolders(accepted);
    });
}

void SingleInstance::OpenFolderService(const QStringList& paths) {
    later(this, [this, accepted = acceptedPaths(QStringLiteral("OpenFolderService"), paths)] {
        if (onOpenFolderService)
            onOpenFolderService(accepted);
    });
}

} // namespace ravlen
