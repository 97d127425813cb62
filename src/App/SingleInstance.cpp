/*
 * Keeps one process per bus name and carries requests from later launches to it. A launch calls
 * claim(); when that returns false, it passes its request to forward(), which calls the slots of
 * the owning process over the session bus. There the slots turn the request into steps, with paths
 * filtered by acceptedPaths() first, and handOver() puts them in the queue. The handlers run later
 * from the event loop, after the caller has its answer. Only a full queue is reported back as the
 * busy error; paths that were dropped are named by count on stderr.
 */
#include "App/SingleInstance.h"

#include "Support/Hash.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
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
    // Paths past the limit are not looked at, only counted. Of 20 paths, 16 are considered and 4
    // are beyond; if 2 of the 16 do not exist, the line reports 6 of 20 refused.
    const auto considered = std::min<qsizetype>(paths.size(), SingleInstance::maximumPathsPerCall);
    for (qsizetype index = 0; index < considered; ++index) {
        auto path = SingleInstance::localPath(paths[index]);
        // PATH_MAX counts the terminating null, so a path of exactly that length is already too
        // long.
        if (!path || path->size() >= PATH_MAX) {
            ++unusable;
            continue;
        }
        std::error_code error;
        // The overload with an error code does not throw; a path that cannot be examined counts as
        // not found.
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

} // namespace

QString SingleInstance::busName(const std::filesystem::path& dataFolder, bool isStandard) {
    if (isStandard)
        return interfaceName;
    // Made absolute and normalised as text, so "/data/./x" and "/data/x" hash to the same name.
    // Symbolic links are not resolved: a folder reached through one gets a different name.
    // Changing this form would stop a new launch from finding an instance that runs under the old
    // name.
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
    // Decoded to bytes, not to text: %FF is the byte 0xFF, which text would turn into U+FFFD and
    // so into the name of another folder.
    const QByteArray local = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
    // %00 decodes to a null byte, at which the system calls would cut the path short and reach
    // another folder.
    if (!local.startsWith('/') || local.contains('\0'))
        return std::nullopt;
    return std::filesystem::path(local.toStdString()).lexically_normal().string();
}

QString SingleInstance::fileURI(const std::string& absolutePath) {
    const QByteArray bytes = QByteArray::fromStdString(absolutePath).toPercentEncoding("/");
    return QStringLiteral("file://") + QString::fromLatin1(bytes);
}

SingleInstance::SingleInstance(Scheduler& scheduler, QObject* parent) : QObject(parent), queue_(scheduler) {}

bool SingleInstance::claim(const QString& name) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return true;
    // The object is registered before the name, so a launch that finds the name taken also finds
    // the slots behind it. If the name cannot be had, the object is withdrawn again.
    if (!bus.registerObject(objectPath, this, QDBusConnection::ExportAllSlots))
        return true;
    if (!bus.registerService(name)) {
        bus.unregisterObject(objectPath);
        return false;
    }
    return true;
}

SingleInstance::HandOver SingleInstance::forward(const QString& name, bool newWindow,
                                                 const QStringList& folders,
                                                 const QStringList& serviceFolders) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    HandOver result;
    const auto call = [&](const QString& method, const QVariantList& arguments) {
        // After the first call that fails, the later ones are not sent, and the result keeps that
        // failure. Folders accepted by an earlier call still open.
        if (result.outcome != HandOver::Outcome::accepted)
            return;
        QDBusMessage message = QDBusMessage::createMethodCall(name, objectPath, interfaceName, method);
        message.setArguments(arguments);
        const QDBusMessage reply = bus.call(message, QDBus::Block, forwardTimeoutMilliseconds);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return;
        // Only the busy error counts as a refusal; a timeout or any other error is reported as
        // unanswered.
        if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == busyError)
            result = {HandOver::Outcome::refused, reply.errorMessage().toStdString()};
        else
            result = {HandOver::Outcome::unanswered, reply.errorMessage().toStdString()};
    };
    if (!folders.isEmpty())
        call(QStringLiteral("OpenFolders"), {folders});
    if (!serviceFolders.isEmpty())
        call(QStringLiteral("OpenFolderService"), {serviceFolders});
    if (folders.isEmpty() && serviceFolders.isEmpty())
        call(newWindow ? QStringLiteral("NewWindow") : QStringLiteral("Activate"), {});
    return result;
}

void SingleInstance::handOver(const QString& method, std::vector<std::function<void()>> steps) {
    // Counted before the move, because the message below needs the number after the steps have
    // been given away.
    const std::size_t count = steps.size();
    if (queue_.offer(std::move(steps)))
        return;
    const std::string reason =
        fmt::format("{} asked for {} windows while {} are waiting to open (at most {} may wait), so it was "
                    "refused and nothing was opened; try again in a moment.",
                    method.toStdString(), count, queue_.waiting(), HandOverQueue::maximumWaitingSteps);
    std::fprintf(stderr, "ravlen: %s\n", reason.c_str());
    // An error reply can only go to a bus caller. Sending it also replaces the normal empty reply
    // that Qt would send when the slot returns.
    if (calledFromDBus())
        sendErrorReply(busyError, QString::fromStdString(reason));
}

void SingleInstance::Activate() {
    // The handler is tested when the step runs, not when the call arrives, so one set in between
    // is still used.
    handOver(QStringLiteral("Activate"), {[this] {
                 if (onActivate)
                     onActivate();
             }});
}

void SingleInstance::NewWindow() {
    handOver(QStringLiteral("NewWindow"), {[this] {
                 if (onNewWindow)
                     onNewWindow();
             }});
}

void SingleInstance::OpenFolders(const QStringList& paths) {
    handOverPaths(QStringLiteral("OpenFolders"), paths, &SingleInstance::onOpenFolder);
}

void SingleInstance::OpenFolderService(const QStringList& paths) {
    handOverPaths(QStringLiteral("OpenFolderService"), paths, &SingleInstance::onOpenFolderService);
}

void SingleInstance::handOverPaths(const QString& method, const QStringList& paths,
                                   PathHandler SingleInstance::*handler) {
    std::vector<std::function<void()>> steps;
    // Each step owns its path, since the list from the call is gone by the time the queue reaches
    // it. When no path is accepted, the empty list is still offered and the call succeeds with
    // nothing to open.
    for (std::string& path : acceptedPaths(method, paths))
        steps.emplace_back([this, handler, path = std::move(path)] {
            if (this->*handler)
                (this->*handler)(path);
        });
    handOver(method, std::move(steps));
}

} // namespace ravlen
