/*
 * Lists every action under its category, each row with the chord in force, a field to type a new
 * one and a reset button. Typing only records a draft; Return has `apply` check it against the
 * current settings, and either a message appears or the binding is stored. `setBinding` is the one
 * way into the record for both `apply` and `reset`, and it syncs the rows afterwards. A row with a
 * draft keeps its field untouched during a sync, so a change elsewhere can't wipe out unfinished
 * typing.
 */
#include "SettingsWindow/ShortcutSettings.h"

#include "AppCore/AppState.h"
#include "SettingsWindow/SettingsBinder.h"
#include "SettingsWindow/SettingsPage.h"
#include "SettingsWindow/ShortcutRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ravlen {

namespace {

constexpr int pageInset = 12;
constexpr int itemSpacing = 6;
constexpr int chordPixelSize = 12;
constexpr int fieldWidth = 150;
constexpr int smallControlPixelSize = 11;

QString emDash() {
    return QString(QChar(0x2014));
}

} // namespace

// The rows are built before the sync is added, because adding it runs it at once over `rows_`.
// `list_` starts without a parent and passes to the scroll area.
ShortcutSettings::ShortcutSettings(AppState& state, QWidget* parent)
    : QWidget(parent), state_(state), binder_(new SettingsBinder(state, *this)), list_(new QWidget) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(pageInset, pageInset, pageInset, pageInset);
    column->setSpacing(itemSpacing);
    SettingsPage::addNote(column,
                          QStringLiteral("Type a shortcut such as ctrl+shift+p or ctrl+alt+left, then "
                                         "press Return. Changes apply immediately to the menus."));
    message_ = SettingsPage::addMessage(column);

    auto* rows = new QVBoxLayout(list_);
    rows->setContentsMargins(0, 0, itemSpacing, 0);
    rows->setSpacing(itemSpacing);
    for (const ActionCategory category : allCases<ActionCategory>()) {
        auto* header =
            new QLabel(QString::fromUtf8(caseText(category).data(), int(caseText(category).size())));
        header->setTextFormat(Qt::PlainText);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        rows->addWidget(header);
        // Going through all actions once per category keeps them in catalogue order within each
        // group.
        for (const AppAction action : allCases<AppAction>()) {
            if (AppActions::category(action) == category)
                addRow(rows, action);
        }
    }
    rows->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(list_);
    column->addWidget(scroll, 1);

    binder_->onSync([this](const AppSettings& settings) {
        for (const auto& [action, row] : rows_)
            syncRow(action, row, settings);
    });
}

// Builds one row and records its widgets in `rows_`, where the sync finds them. The handlers
// capture the action rather than the row, which is a local copied into the map at the end.
void ShortcutSettings::addRow(QVBoxLayout* section, AppAction action) {
    Row row;
    auto* line = new QWidget;
    // The row's object name is the same text that serves as the action's key in `keyBindings`.
    line->setObjectName(QString::fromUtf8(caseText(action).data(), int(caseText(action).size())));
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(QString::fromStdString(AppActions::title(action)));
    title->setTextFormat(Qt::PlainText);
    layout->addWidget(title);
    layout->addStretch(1);

    row.chord = new QLabel;
    row.chord->setTextFormat(Qt::PlainText);
    row.chord->setForegroundRole(QPalette::PlaceholderText);
    row.chord->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont chordFont = row.chord->font();
    chordFont.setPixelSize(chordPixelSize);
    row.chord->setFont(chordFont);
    // A common minimum width keeps the column steady while chords of different lengths come and
    // go.
    row.chord->setMinimumWidth(QFontMetrics(chordFont).horizontalAdvance(QString::fromLatin1(widestChord)));
    layout->addWidget(row.chord);

    row.field = new QLineEdit;
    row.field->setFixedWidth(fieldWidth);
    row.field->setPlaceholderText(QStringLiteral("none"));
    row.field->setAccessibleName(QStringLiteral("Shortcut for ") + title->text());
    // Only the user's typing makes a draft; text set from the settings never does.
    connect(row.field, &QLineEdit::textEdited, this,
            [this, action](const QString& text) { drafts_[action] = text; });
    connect(row.field, &QLineEdit::returnPressed, this, [this, action] { apply(action); });
    layout->addWidget(row.field);

    row.reset = new QPushButton(QStringLiteral("Reset"));
    QFont small = row.reset->font();
    small.setPixelSize(smallControlPixelSize);
    row.reset->setFont(small);
    row.reset->setAccessibleName(QStringLiteral("Reset ") + title->text());
    connect(row.reset, &QPushButton::clicked, this, [this, action] { reset(action); });
    layout->addWidget(row.reset);

    section->addWidget(line);
    rows_.emplace(action, row);
}

// Brings a row to the given settings. The chord label and the reset button always follow them; the
// field does so only while the action has no draft.
void ShortcutSettings::syncRow(AppAction action, const Row& row, const AppSettings& settings) {
    const std::optional<KeyChord> chord = AppActions::chord(action, settings);
    row.chord->setText(chord ? QString::fromStdString(chord->symbolic()) : emDash());
    // Only a binding of the user's own can be reset. An action that runs on its built-in chord has
    // no entry here, so its button is disabled.
    row.reset->setEnabled(settings.keyBindings.contains(std::string(caseText(action))));
    if (drafts_.contains(action))
        return;
    const QString shown = chord ? QString::fromStdString(chord->typedText()) : QString();
    // Setting equal text would needlessly move the cursor in the field.
    if (row.field->text() != shown) {
        const QSignalBlocker blocker(row.field);
        row.field->setText(shown);
    }
}

// Checks the draft and stores it if it is accepted. The check uses the settings of this moment, so
// it also sees bindings changed since the typing began.
void ShortcutSettings::apply(AppAction action) {
    const auto draft = drafts_.find(action);
    const std::string text = draft == drafts_.end() ? std::string() : draft->second.toStdString();
    const auto outcome = ShortcutRules::check(action, text, state_.settings());
    if (const auto* refusal = std::get_if<std::string>(&outcome)) {
        SettingsPage::showMessage(message_, QString::fromStdString(*refusal));
        // The draft stays in place, so the refused text remains in the field to be corrected.
        return;
    }
    SettingsPage::showMessage(message_, QString());
    // The draft must go before `setBinding`, whose sync would otherwise skip the field. Without it
    // the field changes from what was typed to the chord's own spelling.
    drafts_.erase(action);
    setBinding(action, std::get<KeyChord>(outcome));
}

// Drops any draft as well as the binding, so the field returns to the chord that is then in force.
void ShortcutSettings::reset(AppAction action) {
    drafts_.erase(action);
    setBinding(action, std::nullopt);
}

// With a chord this adds or replaces the action's entry; with none it removes the entry, and the
// built-in chord, if there is one, applies again. Removing an entry that does not exist changes
// nothing.
void ShortcutSettings::setBinding(AppAction action, std::optional<KeyChord> chord) {
    AppSettings settings = state_.settings();
    const std::string name(caseText(action));
    if (chord)
        settings.keyBindings[name] = *chord;
    else
        settings.keyBindings.erase(name);
    state_.setSettings(std::move(settings));
    // The row shows the outcome at once, also when the record did not change.
    binder_->syncNow();
}

// Empty until a draft is refused, and again once one is accepted.
QString ShortcutSettings::message() const {
    return message_->text();
}

} // namespace ravlen
