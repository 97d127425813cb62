#pragma once
// Notifications through the desktop's org.freedesktop.Notifications server on the session bus.

#include "AppCore/Notifier.h"

#include <QDBusConnection>

namespace ravlen {

class DBusNotifier final : public Notifier {
    Q_OBJECT

public:
    explicit DBusNotifier(QDBusConnection bus = QDBusConnection::sessionBus(), QObject* parent = nullptr);

    void refreshAuthorization() override;
    void requestAuthorization(std::function<void(bool granted)> done) override;
    // False when the session bus is not connected.
    bool canRequestAuthorization() const override { return bus_.isConnected(); }
    // Sent as "Ravlen" with the hint suppress-sound; the body's &, < and > are escaped when the server
    // reads markup in bodies, so program output never turns into markup.
    void post(const std::string& title, const std::string& body) override;

    bool serverReadsBodyMarkup() const { return bodyMarkup_; }
    // The server's capabilities arrived (after it answered a refresh).
    bool capabilitiesRead() const { return capabilitiesRead_; }

    // How long a call may wait for the server.
    static constexpr int callTimeoutMs = 3000;

private:
    void askCapabilities();

    QDBusConnection bus_;
    bool bodyMarkup_ = false;
    bool capabilitiesRead_ = false;
};

} // namespace ravlen
