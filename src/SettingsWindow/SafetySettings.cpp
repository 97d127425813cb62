/*
 * Lays out four groups of controls and ties them to the settings through the binder, which is
 * given a control together with the setting it stands for. Apart from the delete button, the page
 * therefore has no handlers of its own. The choices come from SettingRules, and the deletion goes
 * straight to the application state and its stores.
 */
#include "SettingsWindow/SafetySettings.h"

#include "AppCore/AppState.h"
#include "AppCore/Formatters.h"
#include "SettingsWindow/SettingsBinder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ravlen {

// The binder is created before the sections, since they hand their controls to it while they are
// built. The order of the calls is the order in which the sections are added to the page.
SafetySettings::SafetySettings(AppState& state, QWidget* parent)
    : SettingsPage(parent), state_(state), binder_(new SettingsBinder(state, *this)) {
    addPasteSection();
    addClipboardSection();
    addClosingSection();
    addPrivacySection();
}

void SafetySettings::addPasteSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Paste"));
    auto* paste = new QComboBox;
    paste->setAccessibleName(QStringLiteral("Ask before pasting"));
    binder_->choice(paste, &AppSettings::pasteConfirmation, SettingRules::pasteConfirmationOptions());
    addLabelledRow(section, QStringLiteral("Ask before pasting"), paste);
    addNote(section,
            QStringLiteral("Text containing terminal control sequences always asks, whatever this setting."));
}

void SafetySettings::addClipboardSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Clipboard access by programs (OSC 52)"));
    auto* write = new QComboBox;
    write->setAccessibleName(QStringLiteral("Programs may write the clipboard"));
    binder_->choice(write, &AppSettings::clipboardWrite, SettingRules::clipboardWriteOptions());
    addLabelledRow(section, QStringLiteral("Programs may write the clipboard"), write);
    auto* read = new QComboBox;
    read->setAccessibleName(QStringLiteral("Programs may read the clipboard"));
    // A stored value can be one that this list does not offer, namely "ask". shownClipboardRead
    // turns it into an offered one for display, so "ask" appears here as "Never". The write list
    // above has an entry for "ask" and needs no such step.
    binder_->choice<ClipboardAccess>(read, &AppSettings::clipboardRead, SettingRules::clipboardReadOptions(),
                                     SettingRules::shownClipboardRead);
    addLabelledRow(section, QStringLiteral("Programs may read the clipboard"), read);
    addNote(section,
            QStringLiteral("Reading lets any program in a session, including on remote hosts, see what "
                           "you copied. Keep it off unless you need it."));
}

void SafetySettings::addClosingSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Closing"));
    binder_->toggle(
        addToggle(section, QStringLiteral("Confirm before closing a session that is running something")),
        &AppSettings::confirmCloseRunning);
    binder_->toggle(addToggle(section, QStringLiteral("Confirm before quitting with running sessions")),
                    &AppSettings::confirmQuitRunning);
}

void SafetySettings::addPrivacySection() {
    QVBoxLayout* section = addSection(QStringLiteral("Privacy"));
    binder_->toggle(addToggle(section, QStringLiteral("Private mode")), &AppSettings::privateMode);
    // The switch above only writes the setting; the page does not delete the layout itself. The
    // text is a promise to the user and has to change along with the behaviour it describes.
    addNote(section,
            QStringLiteral("While on: the window layout is not saved, the command history is not written "
                           "and no notification is posted. The saved layout is deleted when private mode "
                           "is turned on."));
    binder_->toggle(
        addToggle(section, QStringLiteral("Keep a history of commands run from snippets and the assistant")),
        &AppSettings::recordHistory);
    // The path is worked out once, while the page is built, and becomes part of the note's fixed
    // text.
    const std::string historyPath = Formatters::abbreviate(state_.stores().locations.history().string());
    historyNote_ =
        addNote(section, QStringLiteral("Off by default. Terminal output and what you type at the prompt "
                                        "are never recorded. Secrets are masked before writing. File: ") +
                             QString::fromStdString(historyPath));
    deleteButton_ = new QPushButton(QStringLiteral("Delete Saved Layout and History"));
    connect(deleteButton_, &QPushButton::clicked, this, [this] { deleteLayoutAndHistory(); });
    section->addWidget(deleteButton_, 0, Qt::AlignLeft);
}

// Two separate steps: the layout belongs to the application state, the history to its own store.
// Neither depends on the other, no result is looked at, and the switches for private mode and the
// history stay as they are.
void SafetySettings::deleteLayoutAndHistory() {
    state_.removeLastSession();
    state_.stores().history.clear();
}

} // namespace ravlen
