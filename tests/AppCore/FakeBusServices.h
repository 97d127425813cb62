#pragma once
// Fake desktop services for tests that run under their own dbus-run-session: each answers on a
// connection of its own, so every call really crosses the bus.

#include "common/OffscreenApplication.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <cstdio>
#include <vector>

namespace ravlen::test {

// org.freedesktop.Notifications, keeping every notification it is sent.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    explicit FakeNotificationServer(QStringList capabilities) : capabilities_(std::move(capabilities)) {}

    struct Notification {
        QString app;
        uint replaces = 0;
        QString icon;
        QString summary;
        QString body;
        QStringList actions;
        QVariantMap hints;
        int timeout = 0;
    };
    std::vector<Notification> received;

public slots:
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = "test";
        version = "1";
        specVersion = "1.2";
        return "fake";
    }
    QStringList GetCapabilities() { return capabilities_; }
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        received.push_back({app, replaces, icon, summary, body, actions, hints, timeout});
        return uint(received.size());
    }

private:
    QStringList capabilities_;
};

// org.freedesktop.FileManager1, keeping the items it is asked to show.
class FakeFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    std::vector<std::pair<QStringList, QString>> shown;

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) { shown.emplace_back(uris, startupId); }
};

// A service on its own connection to the session bus, gone with the object.
class Served {
public:
    Served(const QString& connectionName, const QString& service, const QString& path, QObject* object)
        : bus_(QDBusConnection::connectToBus(QDBusConnection::SessionBus, connectionName)),
          name_(connectionName) {
        registered = bus_.registerObject(path, object, QDBusConnection::ExportAllSlots) &&
                     bus_.registerService(service);
    }
    ~Served() { QDBusConnection::disconnectFromBus(name_); }
    QDBusConnection& bus() { return bus_; }
    bool registered = false;

private:
    QDBusConnection bus_;
    QString name_;
};

// The main function of these tests: a refusal to run without a session bus of their own, then the
// application object and waits that turn the event loop.
template <class Application> int runOnPrivateBus(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
        std::fprintf(stderr, "no session bus: run under dbus-run-session\n");
        return 1;
    }
    return runOnPlatform<Application>(argc, argv);
}

} // namespace ravlen::test
