/*
 * Builds the controls for new windows, the quick terminal and notifications, and connects them to
 * the settings through the binder. Most toggles are bound directly; the notification box takes its
 * own path, because switching it on also asks the desktop for permission and reports a refusal
 * under the section. The shortcut note depends on the running quick terminal rather than on a
 * setting, so it is worked out again whenever the page is shown.
 */
#include "SettingsWindow/GeneralSettings.h"

#include "AppCore/AppEnvironment.h"
#include "AppCore/AppState.h"
#include "AppCore/Notifier.h"
#include "AppCore/QuickTerminal.h"
#include "SettingsWindow/ChordField.h"
#include "SettingsWindow/SettingsBinder.h"
#include "SettingsWindow/Stepper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>
#include <QVBoxLayout>

namespace ravlen {

namespace {

// The ends of the height slider, from a fifth to the whole.
constexpr double minimumHeightFraction = 0.2;
constexpr double maximumHeightFraction = 1.0;

} // namespace

const QString& GeneralSettings::refusalText() {
    static const QString text = QStringLiteral(
        "The desktop did not grant permission; enable Ravlen in your desktop's notification settings.");
    return text;
}

const QString& GeneralSettings::hotKeyAvailableNote() {
    static const QString text = QStringLiteral(
        "The shortcut works from any application. It uses an X11 key grab and needs no extra permission.");
    return text;
}

const QString& GeneralSettings::hotKeyUnavailableNote() {
    static const QString text = QStringLiteral("The global shortcut needs an X11 session; open the quick "
                                               "terminal from its menu item or the Command Palette.");
    return text;
}

// The quick terminal comes as a lookup function, not a pointer, so it is asked for at each use and
// may be absent while the page is built.
GeneralSettings::GeneralSettings(AppState& app, const AppEnvironment& environment,
                                 QuickTerminalLookup quickTerminal, QWidget* parent)
    : SettingsPage(parent), app_(app), environment_(environment), quickTerminal_(std::move(quickTerminal)),
      binder_(new SettingsBinder(app, *this)) {
    addWindowsSection();
    addQuickTerminalSection();
    addNotificationsSection();
}

void GeneralSettings::addWindowsSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Windows"));
    auto* screen = new QComboBox;
    screen->setAccessibleName(QStringLiteral("New windows open on"));
    binder_->choice(screen, &AppSettings::newWindowScreen, SettingRules::newWindowScreenOptions());
    addLabelledRow(section, QStringLiteral("New windows open on"), screen);
    binder_->toggle(addToggle(section, QStringLiteral("Restore windows, tabs and panes at launch")),
                    &AppSettings::restoreWorkspaceOnLaunch);
    addNote(section,
            QStringLiteral("Layout, titles and directories are restored; processes are always started "
                           "fresh. For sessions that survive a restart, use tmux or zellij (Command "
                           "Palette)."));
    binder_->toggle(addToggle(section, QStringLiteral("Show sidebar in new windows")),
                    &AppSettings::showSidebar);
    binder_->toggle(addToggle(section, QStringLiteral("Show status bar")), &AppSettings::showStatusBar);
    binder_->toggle(addToggle(section, QStringLiteral("Show pane headers")), &AppSettings::showPaneHeaders);
}

void GeneralSettings::addQuickTerminalSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Quick Terminal"));
    binder_->toggle(addToggle(section, QStringLiteral("Enable the global shortcut")),
                    &AppSettings::quickTerminalEnabled);
    // The field reads the shortcut from the state each time and writes it through the binder, so
    // it holds no copy that could go stale.
    chordField_ = new ChordField(
        [this] { return app_.settings().quickTerminalShortcut; },
        [this](const KeyChord& chord) { binder_->write(&AppSettings::quickTerminalShortcut, chord); });
    // Updates only the symbol when settings change, so text the user is still typing is not
    // overwritten.
    binder_->onSync([field = chordField_](const AppSettings&) { field->refreshSymbol(); });
    addLabelledRow(section, QStringLiteral("Shortcut"), chordField_);
    auto* height = new QSlider(Qt::Horizontal);
    height->setAccessibleName(QStringLiteral("Height"));
    binder_->slider(height, &AppSettings::quickTerminalHeightFraction, minimumHeightFraction,
                    maximumHeightFraction);
    addLabelledRow(section, QStringLiteral("Height"), height);
    // Added empty to fix its place below the slider; refreshHotKeyNote fills it in and needs this
    // label to exist.
    hotKeyNote_ = addNote(section, QString());
    refreshHotKeyNote();
}

void GeneralSettings::addNotificationsSection() {
    QVBoxLayout* section = addSection(QStringLiteral("Notifications"));
    QCheckBox* notify =
        addToggle(section, QStringLiteral("Notify when a long command finishes or an SSH session ends"));
    connect(notify, &QCheckBox::toggled, this, [this](bool on) { setNotifications(on); });
    binder_->onSync([notify](const AppSettings& settings) {
        // Needed for more than avoiding a second write: an unblocked setChecked(true) would run
        // setNotifications and ask for permission merely because a stored value was shown.
        const QSignalBlocker blocker(notify);
        notify->setChecked(settings.notifyOnLongCommand);
    });
    auto* seconds = new Stepper;
    binder_->stepper(
        seconds, &AppSettings::longCommandSeconds, SettingRules::longCommandRange,
        [](std::int64_t value) { return QStringLiteral("Long means at least %1 s").arg(value); });
    section->addWidget(seconds);
    addNote(section,
            QStringLiteral("Only while Ravlen is in the background. Notifications contain the program "
                           "name and duration, never terminal output."));
    notificationMessage_ = addMessage(section);
}

void GeneralSettings::setNotifications(bool on) {
    // Stored before permission is asked for, and not taken back on refusal: the setting records
    // the user's wish, the message the desktop's answer.
    binder_->write(&AppSettings::notifyOnLongCommand, on);
    if (!on)
        return;
    const std::shared_ptr<Notifier> notifier = environment_.notifier;
    // No notifier at all and one that cannot ask are treated alike: the refusal text appears at
    // once and no request is made.
    if (!notifier || !notifier->canRequestAuthorization()) {
        showMessage(notificationMessage_, refusalText());
        return;
    }
    // The notifier keeps `authorized` itself; the page only shows the outcome.
    QPointer<QLabel> message(notificationMessage_);
    // The answer may arrive after the page has been destroyed. The callback therefore captures
    // only the guarded pointer, which becomes null with the label, and not the page itself. A
    // grant passes an empty text, which replaces an earlier refusal.
    notifier->requestAuthorization([message](bool granted) {
        if (message)
            showMessage(message, granted ? QString() : refusalText());
    });
}

QString GeneralSettings::notificationNote() const {
    return notificationMessage_->text();
}

void GeneralSettings::refreshHotKeyNote() {
    // An empty lookup function and a lookup that returns null both end in the unavailable note.
    const QuickTerminal* quick = quickTerminal_ ? quickTerminal_() : nullptr;
    hotKeyNote_->setText(quick && quick->hotKeyAvailable() ? hotKeyAvailableNote() : hotKeyUnavailableNote());
}

void GeneralSettings::showEvent(QShowEvent* event) {
    SettingsPage::showEvent(event);
    // Checked again on each show, since the quick terminal or its key grab may have changed while
    // the page was hidden.
    refreshHotKeyNote();
}

} // namespace ravlen
