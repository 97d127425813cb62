#pragma once
// The General page: windows, the quick terminal and notifications.

#include "SettingsWindow/SettingsPage.h"

#include <functional>

class QLabel;

namespace ravlen {

class AppState;
class ChordField;
class QuickTerminal;
class SettingsBinder;
struct AppEnvironment;

class GeneralSettings final : public SettingsPage {
    Q_OBJECT

public:
    // The quick terminal as it is now; none before one is attached.
    using QuickTerminalLookup = std::function<const QuickTerminal*()>;

    // Writes the settings of `app`; asks the environment's notifier for permission and the quick terminal
    // whether it has its hot key.
    GeneralSettings(AppState& app, const AppEnvironment& environment, QuickTerminalLookup quickTerminal,
                    QWidget* parent = nullptr);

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

    AppState& app_;
    const AppEnvironment& environment_;
    QuickTerminalLookup quickTerminal_;
    SettingsBinder* binder_;
    ChordField* chordField_ = nullptr;
    QLabel* hotKeyNote_ = nullptr;
    QLabel* notificationMessage_ = nullptr;
};

} // namespace ravlen
