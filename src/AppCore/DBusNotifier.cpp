/*
 * Talks to the notification server through asynchronous calls, whose replies come back through
 * watchers. Being authorized here means that the server answered GetServerInformation. Each such
 * answer leads on to GetCapabilities, and that reply settles whether post() escapes the body.
 */
#include "AppCore/DBusNotifier.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace ravlen {

namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// Works in a single pass, so the ampersand that an escape brings in is not escaped again.
QString escapedMarkup(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (QChar character : text) {
        if (character == QLatin1Char('&'))
            escaped += QStringLiteral("&amp;");
        else if (character == QLatin1Char('<'))
            escaped += QStringLiteral("&lt;");
        else if (character == QLatin1Char('>'))
            escaped += QStringLiteral("&gt;");
        else
            escaped += character;
    }
    return escaped;
}

} // namespace

DBusNotifier::DBusNotifier(QDBusConnection bus, QObject* parent) : Notifier(parent), bus_(std::move(bus)) {}

void DBusNotifier::refreshAuthorization() {
    // Asks the server afresh; the empty callback is enough because the reply handler records the
    // result itself.
    requestAuthorization([](bool) {});
}

void DBusNotifier::requestAuthorization(std::function<void(bool granted)> done) {
    auto call =
        QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetServerInformation"));
    // The notifier is both the watcher's parent and the connection's context, so if it is
    // destroyed first, done is not called.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, done = std::move(done)](QDBusPendingCallWatcher* finished) {
                // Deleted later because the watcher is still emitting the signal that runs this
                // handler.
                finished->deleteLater();
                // A timeout is an error reply too, so a silent server leads to done(false) after
                // callTimeoutMs.
                const bool answered = !finished->isError();
                // Recorded before done runs, so the callback already finds the new state; the
                // capabilities are still on their way then.
                setAuthorized(answered);
                if (answered)
                    askCapabilities();
                done(answered);
            });
}

void DBusNotifier::askCapabilities() {
    auto call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        QDBusPendingReply<QStringList> reply = *finished;
        // An error reply makes bodies count as plain text, and the question still counts as
        // settled.
        bodyMarkup_ = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"));
        capabilitiesRead_ = true;
    });
}

void DBusNotifier::post(const std::string& title, const std::string& body) {
    const QString bodyText = QString::fromStdString(body);
    auto call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    QVariantMap hints;
    hints.insert(QStringLiteral("suppress-sound"), true);
    // Notify reads its arguments by position and D-Bus type, hence the explicit uint and int. The
    // 0 replaces no earlier notification, and -1 leaves the display time to the server.
    call << QStringLiteral("Ravlen") << uint(0) << QString() << QString::fromStdString(title)
         << (bodyMarkup_ ? escapedMarkup(bodyText) : bodyText) << QStringList() << hints << int(-1);
    bus_.asyncCall(call, callTimeoutMs);
}

} // namespace ravlen
