/*
 * Hands links and files over to the desktop session. A link goes straight to QDesktopServices,
 * while revealing a file sends a D-Bus call whose finished handler decides whether the folder has
 * to be opened instead.
 */
#include "AppCore/Desktop.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace ravlen {

void SystemDesktop::openUrl(const std::string& url) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
}

void SystemDesktop::reveal(const std::string& path) {
    const QString file = QString::fromStdString(path);
    auto call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
    // The call returns at once; with no reply within 3000 ms it finishes as an error, which leads
    // to the fallback below.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call, 3000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [file](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (done->isError())
            QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath()));
    });
}

} // namespace ravlen
