#pragma once
// The General page: windows, the quick terminal and notifications.

#include "SettingsWindow/SettingsPage.h"

class QLabel;

namespace ravlen {

class AppModel;
class ChordField;
class SettingsBinder;

class GeneralSettings final : public SettingsPage {
    Q_OBJECT

public:
    explicit GeneralSettings(AppModel& model, QWidget* parent = nullptr);

    static const QString& refusalText();
    static const QString& hotKeyAvailableNote();
    static const QString& hotKeyUnavailableNote();

    QString notificationNote() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addWindowsSection();
    void addQuickTerminalSection();
    void addNotificationsSection();
    // Writes the toggle first, then (when switched on) asks for permission without waiting.
    void setNotifications(bool on);
    void refreshHotKeyNote();

    AppModel& model_;
    SettingsBinder* binder_;
    ChordField* chordField_ = nullptr;
    QLabel* hotKeyNote_ = nullptr;
    QLabel* notificationMessage_ = nullptr;
};

} // namespace ravlen
