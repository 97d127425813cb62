#include "App/SingleInstance.h"

#include "Support/Hash.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QUrl>

#include <fmt/format.h>

namespace ravlen {

namespace {

constexpr int forwardTimeoutMilliseconds = 5000;

std::vector<std::string> acceptedPaths(const QStringList& paths) {
    std::vector<std::string> accepted;
    for (const QString& each : paths) {
        if (auto path = SingleInstance::localPath(each))
            accepted.push_back(std::move(*path));
    }
    return accepted;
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
    if (onActivate)
        onActivate();
}

void SingleInstance::NewWindow() {
    if (onNewWindow)
        onNewWindow();
}

void SingleInstance::OpenFolders(const QStringList& paths) {
    if (onOpenFolders)
        onOpenFolders(acceptedPaths(paths));
}

void SingleInstance::OpenFolderService(const QStringList& paths) {
    if (onOpenFolderService)
        onOpenFolderService(acceptedPaths(paths));
}

} // namespace ravlen
