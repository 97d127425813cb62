#pragma once
// The Shell page: which shell new sessions run and how, and how every terminal behaves.

#include "PTYProcess/ShellCatalog.h"
#include "SettingsWindow/SettingsPage.h"

#include <string>
#include <vector>

class QComboBox;

namespace ravlen {

class AppState;
class SettingsBinder;

class ShellSettings final : public SettingsPage {
    Q_OBJECT

public:
    // `shellsFile` is the list of shells read each time the page is shown.
    explicit ShellSettings(AppState& state, std::string shellsFile = "/etc/shells",
                           QWidget* parent = nullptr);

    // The shell picker's values in option order: the empty text (the account default) first.
    const std::vector<std::string>& shellValues() const { return shellValues_; }
    QComboBox* shellPicker() const { return shellPicker_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void addShellSection();
    void addTerminalSection();
    // The account default, then one option per shell.
    void showShells(const std::vector<ShellInfo>& shells);
    void syncShellPicker();

    AppState& state_;
    std::string shellsFile_;
    SettingsBinder* binder_;
    QComboBox* shellPicker_ = nullptr;
    std::vector<std::string> shellValues_;
};

} // namespace ravlen
