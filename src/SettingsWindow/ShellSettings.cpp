/*
 * Fills the Shell page, where the binder handles every control but the shell picker. The picker's
 * options come from a file and change while the program runs, so the page keeps `shellValues_`
 * beside it, with one value for each option at the same index. Showing the page reads the file
 * again and rebuilds both lists, and then the option for the stored path is selected. A choice by
 * the user goes the other way, from index to value to the settings record.
 */
#include "SettingsWindow/ShellSettings.h"

#include "AppCore/AppState.h"
#include "PTYProcess/ShellCatalog.h"
#include "SettingsWindow/SettingsBinder.h"
#include "SettingsWindow/Stepper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

// The binder must exist before the sections are built, as both bind their controls through it.
ShellSettings::ShellSettings(AppState& state, std::string shellsFile, QWidget* parent)
    : SettingsPage(parent), state_(state), shellsFile_(std::move(shellsFile)),
      binder_(new SettingsBinder(state, *this)) {
    addShellSection();
    addTerminalSection();
}

void ShellSettings::addShellSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Shell"));
    shellPicker_ = new QComboBox;
    shellPicker_->setAccessibleName(QStringLiteral("Shell for new sessions"));
    connect(shellPicker_, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= int(shellValues_.size()))
            return;
        const std::string& value = shellValues_[std::size_t(index)];
        // The empty text of the first option is stored as no path at all, so the setting follows
        // the account's default shell.
        binder_->write(&AppSettings::shellPath,
                       value.empty() ? std::nullopt : std::optional<std::string>(value));
    });
    // Adding the sync also runs it, so the picker must already exist. `shellValues_` is still
    // empty then, and nothing is selected until `showShells` fills it.
    binder_->onSync([this](const AppSettings&) { syncShellPicker(); });
    addLabelledRow(section, QStringLiteral("Shell for new sessions"), shellPicker_);
    // Until the page is first shown only the account default is offered.
    showShells({});

    binder_->toggle(addToggle(section, QStringLiteral("Start as a login shell")), &AppSettings::loginShell);
    auto* directory = new QLineEdit;
    directory->setAccessibleName(QStringLiteral("Start in directory (empty = home)"));
    binder_->optionalText(directory, &AppSettings::startupDirectory);
    addLabelledRow(section, QStringLiteral("Start in directory (empty = home)"), directory);
    binder_->toggle(addToggle(section, QStringLiteral("New tabs and splits start in the current directory")),
                    &AppSettings::newPaneInheritsDirectory);
    auto* command = new QLineEdit;
    command->setAccessibleName(QStringLiteral("Command to run in new local shells (optional)"));
    // Unlike the directory above, this field has no unset state: clearing it stores the empty
    // text.
    binder_->text(command, &AppSettings::startupCommand);
    addLabelledRow(section, QStringLiteral("Command to run in new local shells (optional)"), command);
}

void ShellSettings::addTerminalSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Terminal"));
    auto* scrollback = new Stepper;
    // The step is 5000 lines, so "+" takes 7000 to 12000, and 998000 only to the maximum of
    // 1000000.
    binder_->stepper(scrollback, &AppSettings::scrollbackLines, SettingRules::scrollbackRange,
                     [](std::int64_t value) { return QStringLiteral("Scrollback: %1 lines").arg(value); });
    section->addWidget(scrollback);
    binder_->toggle(addToggle(section, QStringLiteral("Alt key acts as Meta")), &AppSettings::optionAsMeta);
    binder_->toggle(addToggle(section, QStringLiteral("Let programs use the mouse")),
                    &AppSettings::mouseReporting);
    auto* bell = new QComboBox;
    bell->setAccessibleName(QStringLiteral("Bell"));
    binder_->choice(bell, &AppSettings::bell, SettingRules::bellOptions());
    addLabelledRow(section, QStringLiteral("Bell"), bell);
}

void ShellSettings::showShells(const std::vector<ShellInfo>& shells) {
    // Clearing and filling move the current index, and the signals of these passing states must
    // not get out. The blocker inside `syncShellPicker` restores the blocked state it found, so
    // nesting the two is fine.
    const QSignalBlocker blocker(shellPicker_);
    shellPicker_->clear();
    shellValues_ = {std::string()};
    shellPicker_->addItem(
        QStringLiteral("Account default (%1)").arg(QString::fromStdString(ShellCatalog::defaultShell())));
    for (const ShellInfo& shell : shells) {
        // Each value is added together with its option; if the two lists got out of step, a choice
        // would store another shell's path.
        shellValues_.push_back(shell.path);
        shellPicker_->addItem(QString::fromStdString(shell.name() + " \u2014 " + shell.path));
    }
    syncShellPicker();
}

void ShellSettings::syncShellPicker() {
    const std::string wanted = state_.settings().shellPath.value_or(std::string());
    const auto found = std::find(shellValues_.begin(), shellValues_.end(), wanted);
    const QSignalBlocker blocker(shellPicker_);
    // A stored path that is not in the list shows no selection and stays stored until the user
    // picks an option. An unset path is looked up as the empty text and finds index 0.
    shellPicker_->setCurrentIndex(found == shellValues_.end() ? -1 : int(found - shellValues_.begin()));
}

void ShellSettings::showEvent(QShowEvent* event) {
    SettingsPage::showEvent(event);
    // Reading on every show picks up shells installed or removed since the last time.
    showShells(ShellCatalog::installedShells(shellsFile_));
}

} // namespace ravlen
