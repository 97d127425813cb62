// The notifier and the appearance probe against fake desktop services on a private session bus (the
// test runs under its own dbus-run-session). The fakes answer on a second connection, so every call
// really crosses the bus.

#include "AppCore/DBusNotifier.h"
#include "AppCore/PortalAppearanceProbe.h"
#include "FakeBusServices.h"
#include "common/WaitUntil.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace ravlen {
namespace {

using test::FakeNotificationServer;
using test::Served;
using test::waitUntil;

// Answers the settings reads of the probe. The class info sets the D-Bus interface name that the
// probe's calls are addressed to.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")

public slots:
    QDBusVariant Read(const QString& group, const QString& key) {
        // Older portals wrap the value in one more variant; the probe takes both.
        if (group == "org.freedesktop.appearance" && key == "color-scheme")
            return QDBusVariant(QVariant::fromValue(QDBusVariant(uint(1))));
        // This value is wrapped once and the colour scheme above twice, so a single refresh takes
        // the probe through both forms.
        if (group == "org.freedesktop.appearance" && key == "contrast")
            return QDBusVariant(uint(0));
        if (group == "org.gnome.desktop.interface" && key == "enable-animations")
            return QDBusVariant(true);
        return QDBusVariant(QVariant());
    }
};

struct NotifierCase {
    const char* name;
    QStringList capabilities;
    QString expectedBody;
};

// The same text is posted to two servers that differ only in "body-markup". The body is escaped
// for the first and left as it is for the second; the summary is never escaped.
TEST(DBusNotifier, SendsTheExactNotificationEscapingTheBodyOnlyWhenTheServerReadsMarkup) {
    const NotifierCase cases[] = {
        {"markup", {"body", "body-markup"}, "x &lt; y &amp;&amp; z &gt; w"},
        {"plain", {"body"}, "x < y && z > w"},
    };
    int round = 0;
    for (const NotifierCase& item : cases) {
        FakeNotificationServer server(item.capabilities);
        // Declared after the server, so it is destroyed first and the server object outlives its
        // registration on the bus. Each round also takes a name of its own, notifications-0 and
        // then notifications-1.
        Served served(QString("notifications-%1").arg(round++), "org.freedesktop.Notifications",
                      "/org/freedesktop/Notifications", &server);
        ASSERT_TRUE(served.registered) << item.name;
        DBusNotifier notifier;
        // Attached before the refresh, so the single change to authorized cannot slip past it.
        QSignalSpy authorized(&notifier, &Notifier::authorizedChanged);
        notifier.refreshAuthorization();
        // The body's form depends on the capabilities, so the post has to wait until they are
        // read.
        ASSERT_TRUE(waitUntil([&] { return notifier.capabilitiesRead(); })) << item.name;
        EXPECT_TRUE(notifier.authorized());
        EXPECT_EQ(authorized.count(), 1);

        notifier.post("make <all> & more", "x < y && z > w");
        ASSERT_TRUE(waitUntil([&] { return !server.received.empty(); })) << item.name;
        const auto& sent = server.received.front();
        EXPECT_EQ(sent.app, "Ravlen");
        // In the notification protocol 0 means a new notification that replaces none, and the
        // timeout of -1 below leaves the duration to the server.
        EXPECT_EQ(sent.replaces, 0u);
        EXPECT_EQ(sent.summary, "make <all> & more") << item.name;
        EXPECT_EQ(sent.body, item.expectedBody) << item.name;
        EXPECT_TRUE(sent.actions.isEmpty());
        EXPECT_EQ(sent.hints.value("suppress-sound"), QVariant(true));
        EXPECT_EQ(sent.timeout, -1);
    }
}

TEST(DBusNotifier, WithoutAServerItIsNotAuthorizedAndDoesNotHang) {
    DBusNotifier notifier;
    // Empty until the callback runs, which tells "no answer yet" from a refusal.
    std::optional<bool> granted;
    notifier.requestAuthorization([&](bool answer) { granted = answer; });
    // The wait is 2 seconds longer than the notifier's own call timeout, so even a call that runs
    // to its limit reports back in time.
    ASSERT_TRUE(waitUntil([&] { return granted.has_value(); },
                          std::chrono::milliseconds(DBusNotifier::callTimeoutMs + 2000)));
    EXPECT_FALSE(*granted);
    EXPECT_FALSE(notifier.authorized());
    notifier.post("title", "body"); // nowhere to go; nothing waits for it
}

// The first refresh reads all three options; after that a signal alone must be enough to update
// the probe.
TEST(PortalAppearanceProbe, ReadsTheDesktopsOptionsAndFollowsTheirChanges) {
    FakePortal portal;
    Served served("portal", "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop", &portal);
    ASSERT_TRUE(served.registered);
    PortalAppearanceProbe probe;
    EXPECT_EQ(probe.current(), SystemAppearance{});
    QSignalSpy changes(&probe, &AppearanceProbe::changed);
    probe.refresh();
    ASSERT_TRUE(waitUntil([&] { return probe.current().dark; }));
    // Only the colour scheme differs from the defaults. Animations being enabled means that motion
    // is not reduced.
    EXPECT_EQ(probe.current(), (SystemAppearance{true, false, false}));

    auto signal = QDBusMessage::createSignal("/org/freedesktop/portal/desktop",
                                             "org.freedesktop.portal.Settings", "SettingChanged");
    // The signal carries the group, the key and the new value in a variant. Switching animations
    // off must turn reduceMotion on.
    signal << QString("org.gnome.desktop.interface") << QString("enable-animations")
           << QVariant::fromValue(QDBusVariant(false));
    ASSERT_TRUE(served.bus().send(signal));
    ASSERT_TRUE(waitUntil([&] { return probe.current().reduceMotion; }));
    // One change for turning dark and one for reduced motion. The reads that only confirmed a
    // default announced nothing.
    EXPECT_EQ(changes.count(), 2);
}

TEST(PortalAppearanceProbe, WithoutAPortalItStaysLight) {
    PortalAppearanceProbe probe;
    QSignalSpy changes(&probe, &AppearanceProbe::changed);
    probe.refresh();
    // Three unanswered reads come back as errors; give them their time.
    test::runFor(std::chrono::milliseconds(300));
    EXPECT_EQ(probe.current(), SystemAppearance{});
    // Failed reads leave the defaults in place and must not be announced as a change.
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
} // namespace ravlen

// No window is made here, so the core application is enough; it supplies the event loop that the
// bus replies arrive through.
int main(int argc, char** argv) {
    return ravlen::test::runOnPrivateBus<QCoreApplication>(argc, argv);
}

#include "DBusServicesTests.moc"
