// A stand-in for the desktop portal's settings on the session bus, for the end-to-end script.
//   fake-portal SCHEME_FILE
// Serves org.freedesktop.appearance's color-scheme as the number in SCHEME_FILE (0 light, 1 dark)
// and announces SettingChanged when the file changes. Ends by itself after two minutes.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QTimer>

#include <cstdio>

namespace {

// Used both for registering the object and for the signal, so a client that subscribed to the
// object's path also receives its announcements.
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");

// Holds the last scheme seen in scheme_: Read answers from it without touching the file, and only
// the constructor and poll() refresh it.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public:
    // scheme_ already holds its default 0 when the body runs, so a file that cannot be opened at
    // the start gives 0.
    explicit FakePortal(QString schemeFile) : schemeFile_(std::move(schemeFile)) { scheme_ = readScheme(); }

    // Not a slot, so ExportAllSlots does not offer it on the bus; the timer in main calls it.
    void poll() {
        const uint now = readScheme();
        if (now == scheme_)
            return;
        // Stored before the signal goes out, so a client that answers the signal with a Read gets
        // the new value.
        scheme_ = now;
        QDBusMessage signal = QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(scheme_));
        QDBusConnection::sessionBus().send(signal);
    }

public slots:
    QDBusVariant Read(const QString& group, const QString& key) {
        if (group == "org.freedesktop.appearance" && key == "color-scheme")
            return QDBusVariant(scheme_);
        if (group == "org.freedesktop.appearance" && key == "contrast")
            return QDBusVariant(uint(0));
        if (group == "org.gnome.desktop.interface" && key == "enable-animations")
            return QDBusVariant(true);
        return QDBusVariant(QVariant());
    }

private:
    // Anything but "1" after trimming reads as 0, an empty file too. A file that cannot be opened
    // keeps the last value, so its absence is not announced as a change.
    uint readScheme() const {
        QFile file(schemeFile_);
        if (!file.open(QIODevice::ReadOnly))
            return scheme_;
        return file.readAll().trimmed() == "1" ? 1 : 0;
    }

    QString schemeFile_;
    uint scheme_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fake-portal SCHEME_FILE\n");
        return 2;
    }
    FakePortal portal(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    // The object is registered before the name is taken, so a client that waits for the name finds
    // the object already there.
    if (!bus.registerObject(path, &portal, QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop"))) {
        std::fprintf(stderr, "fake-portal: cannot take the portal's name on the session bus\n");
        return 1;
    }
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &portal, &FakePortal::poll);
    poll.start(100);
    QTimer::singleShot(120000, &app, &QCoreApplication::quit);
    return app.exec();
}

#include "FakePortal.moc"
