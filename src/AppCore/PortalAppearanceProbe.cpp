/*
 * Keeps the desktop's appearance options by asking the portal for each one and listening for its
 * change signal. Replies from refresh and later signals both end in apply, which unwraps the value
 * and updates the one matching field. The calls are asynchronous, so current() answers with what
 * has arrived so far.
 */
#include "AppCore/PortalAppearanceProbe.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace ravlen {

namespace {

const QString service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString path = QStringLiteral("/org/freedesktop/portal/desktop");
const QString interface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceGroup = QStringLiteral("org.freedesktop.appearance");
const QString gnomeInterfaceGroup = QStringLiteral("org.gnome.desktop.interface");

// Read answers a variant that older portals wrap in one more variant.
QVariant unwrapped(QVariant value) {
    // Loops rather than unwrapping once, so a value wrapped twice and one wrapped once both come
    // out plain.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalAppearanceProbe::PortalAppearanceProbe(QDBusConnection bus, QObject* parent)
    : AppearanceProbe(parent), bus_(std::move(bus)) {
    // The bus finds the slot by its parameters' type names: the variant's name must be known before
    // anything else in the process has used it.
    qRegisterMetaType<QDBusVariant>();
    bus_.connect(service, path, interface, QStringLiteral("SettingChanged"), this,
                 SLOT(settingChanged(QString, QString, QDBusVariant)));
}

void PortalAppearanceProbe::refresh() {
    // The three replies may arrive in any order, since each changes only its own field.
    read(appearanceGroup, QStringLiteral("color-scheme"));
    read(appearanceGroup, QStringLiteral("contrast"));
    read(gnomeInterfaceGroup, QStringLiteral("enable-animations"));
}

void PortalAppearanceProbe::read(const QString& group, const QString& key) {
    auto call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Read"));
    call << group << key;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call, callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, group, key](QDBusPendingCallWatcher* done) {
                // Deferred, because the watcher is still emitting its own signal here.
                done->deleteLater();
                QDBusPendingReply<QDBusVariant> reply = *done;
                // On an error or a timeout the field keeps its last value.
                if (!reply.isError())
                    apply(group, key, reply.argumentAt(0));
            });
}

void PortalAppearanceProbe::settingChanged(const QString& group, const QString& key,
                                           const QDBusVariant& value) {
    apply(group, key, value.variant());
}

void PortalAppearanceProbe::apply(const QString& group, const QString& key, const QVariant& value) {
    const QVariant plain = unwrapped(value);
    // Starting from the current values keeps the other two fields as they are. A color-scheme of 1
    // gives dark; 0, 2 or a value that is no number gives not dark.
    SystemAppearance next = appearance_;
    if (group == appearanceGroup && key == QLatin1String("color-scheme"))
        next.dark = plain.toUInt() == 1;
    else if (group == appearanceGroup && key == QLatin1String("contrast"))
        next.highContrast = plain.toUInt() == 1;
    else if (group == gnomeInterfaceGroup && key == QLatin1String("enable-animations"))
        next.reduceMotion = !plain.toBool();
    else
        return;
    assign(appearance_, next, &PortalAppearanceProbe::changed);
}

} // namespace ravlen
