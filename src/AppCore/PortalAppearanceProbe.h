#pragma once
// The appearance options from the desktop portal's settings (org.freedesktop.portal.Settings):
// org.freedesktop.appearance's color-scheme (1 is dark) and contrast (1 is high), and GNOME's
// enable-animations (off means reduced motion); watched through SettingChanged.

#include "AppCore/AppearanceProbe.h"

#include <QDBusConnection>
#include <QDBusVariant>

namespace ravlen {

class PortalAppearanceProbe final : public AppearanceProbe, public ObservedFields<PortalAppearanceProbe> {
    Q_OBJECT

public:
    explicit PortalAppearanceProbe(QDBusConnection bus = QDBusConnection::sessionBus(),
                                   QObject* parent = nullptr);

    SystemAppearance current() const override { return appearance_; }
    void refresh() override;

    static constexpr int callTimeoutMs = 3000;

private slots:
    void settingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void read(const QString& group, const QString& key);
    void apply(const QString& group, const QString& key, const QVariant& value);

    QDBusConnection bus_;
    SystemAppearance appearance_;
};

} // namespace ravlen
