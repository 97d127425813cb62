#pragma once
// The Safety & Privacy page: pastes, clipboard access by programs, closing, private mode and the
// command history, with the button that deletes the saved layout and the history.

#include "SettingsWindow/SettingsPage.h"

class QLabel;
class QPushButton;

namespace ravlen {

class AppState;
class SettingsBinder;

class SafetySettings final : public SettingsPage {
    Q_OBJECT

public:
    explicit SafetySettings(AppState& state, QWidget* parent = nullptr);

    QLabel* historyNote() const { return historyNote_; }
    QPushButton* deleteButton() const { return deleteButton_; }

private:
    void addPasteSection();
    void addClipboardSection();
    void addClosingSection();
    void addPrivacySection();
    // Removes the last session and the history; a missing file or a failure is ignored.
    void deleteLayoutAndHistory();

    AppState& state_;
    SettingsBinder* binder_;
    QLabel* historyNote_ = nullptr;
    QPushButton* deleteButton_ = nullptr;
};

} // namespace ravlen
