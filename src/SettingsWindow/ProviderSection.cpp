/*
 * Lays out the controls for one provider and keeps them in step with its stored values. Typing in
 * a field or picking a model sends the page a small function that changes one member of the
 * provider; the page applies it and later calls sync with the stored result. That round trip
 * happens while the user types, so the refills here take care not to disturb a field or an open
 * list. The key takes a separate path: it goes out once through its own action and comes back only
 * as a yes or no in showKeyStored.
 */
#include "SettingsWindow/ProviderSection.h"

#include "SettingsWindow/SettingsPage.h"
#include "SettingsWindow/WheelGuard.h"
#include "Views/Kit/PlainText.h"
#include "Views/Kit/Symbols.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

namespace {

constexpr int captionPixelSize = 11;
constexpr double statusSymbolPixelSize = 12;
const QColor green(52, 199, 89);

QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// The caption is a separate label, so the field carries its name itself for screen readers.
QLineEdit* namedField(const QString& name) {
    auto* field = new QLineEdit;
    field->setAccessibleName(name);
    return field;
}

// A provider's label is data: an "&" in it must not become a mnemonic of the title.
QString headerText(const AIProviderConfig& provider) {
    // A provider without a label is titled with the name of its kind; the label field itself stays
    // empty.
    const std::string& shown =
        provider.label.empty() ? AIProviderKinds::displayName(provider.kind) : provider.label;
    return PlainText::controlText(text(shown));
}

// Setting a text moves the cursor to the end and drops the undo history, so a field that already
// shows the stored text is left alone. This is the usual case after a keystroke, when the stored
// value comes back equal to what was typed.
void setTextKeepingTyping(QLineEdit* field, const QString& stored) {
    if (field->text() == stored)
        return;
    const QSignalBlocker blocker(field);
    field->setText(stored);
}

} // namespace

// The base URL is filled by hand, because sync refills it only when the stored one differs from
// shownBaseURL_, which has just been set to it. Until the page says otherwise, the provider is
// shown as not in use and without a key.
ProviderSection::ProviderSection(const AIProviderConfig& provider, Actions actions, QWidget* parent)
    : QGroupBox(parent), id_(provider.id), kind_(provider.kind), actions_(std::move(actions)) {
    buildRows(provider.kind);
    shownBaseURL_ = provider.baseURL;
    baseURL_->setText(text(provider.baseURL.text()));
    sync(provider, false);
    showKeyStored(false);
}

void ProviderSection::buildRows(AIProviderKind kind) {
    auto* rows = new QVBoxLayout(this);
    rows->setSpacing(8);

    label_ = namedField(QStringLiteral("Label"));
    // textEdited is sent for the user's typing and not for setText, so a refill by sync does not
    // come back as an edit.
    connect(label_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // The text is copied into the change, which touches the label alone and leaves the
        // provider's other members as the list has them.
        actions_.edit([label = typed.toStdString()](AIProviderConfig& provider) { provider.label = label; });
    });
    SettingsPage::addLabelledRow(rows, QStringLiteral("Label"), label_);

    baseURL_ = namedField(QStringLiteral("Base URL"));
    connect(baseURL_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        // A half-typed address that does not parse or has no scheme is not stored; the last good
        // one stays in force while the field keeps the text.
        const std::optional<Url> url = Url::parse(typed.toStdString());
        if (!url || url->scheme.empty())
            return;
        // Noted before the edit goes out, so the sync that follows finds the stored URL already
        // shown and does not rewrite the field in its own spelling.
        shownBaseURL_ = *url;
        actions_.edit([url = *url](AIProviderConfig& provider) { provider.baseURL = url; });
    });
    SettingsPage::addLabelledRow(rows, QStringLiteral("Base URL"), baseURL_);

    model_ = namedField(QStringLiteral("Model"));
    connect(model_, &QLineEdit::textEdited, this, [this](const QString& typed) {
        actions_.edit([model = typed.toStdString()](AIProviderConfig& provider) { provider.model = model; });
    });
    SettingsPage::addLabelledRow(rows, QStringLiteral("Model"), model_);

    // Without suggestions for the kind there is no list at all; suggestions_ stays null and
    // callers must expect that.
    if (!AIProviderKinds::suggestedModels(kind).empty()) {
        suggestions_ = new QComboBox;
        suggestions_->setAccessibleName(QStringLiteral("Suggested models"));
        // Sections come and go with the providers, after the window guarded the controls it began with.
        WheelGuard::protect(*suggestions_);
        // Sent only when the user picks an entry, not when the index is set by code. The model is
        // read from the entry's data, as the shown text can be a dash that stands for no model.
        connect(suggestions_, &QComboBox::activated, this, [this](int index) {
            const std::string model = suggestions_->itemData(index).toString().toStdString();
            actions_.edit([model](AIProviderConfig& provider) { provider.model = model; });
        });
        SettingsPage::addLabelledRow(rows, QStringLiteral("Suggested models"), suggestions_);
    }

    auto* keyRow = new QHBoxLayout;
    keyFieldLabel_ = new QLabel(kind == AIProviderKind::openAICompatible
                                    ? QStringLiteral("API key (optional for local servers)")
                                    : QStringLiteral("API key"));
    key_ = namedField(keyFieldLabel_->text());
    key_->setEchoMode(QLineEdit::Password);
    saveKey_ = new QPushButton(QStringLiteral("Save Key"));
    // Starts off because the field is empty. textChanged also reports setText, so clearing the
    // field after a save disables the button again.
    saveKey_->setEnabled(false);
    // Only the button stores a key; Return in the field does nothing.
    connect(key_, &QLineEdit::textChanged, this,
            [this](const QString& typed) { saveKey_->setEnabled(!typed.isEmpty()); });
    connect(saveKey_, &QPushButton::clicked, this, [this] { saveKey(); });
    keyRow->addWidget(keyFieldLabel_);
    keyRow->addWidget(key_, 1);
    keyRow->addWidget(saveKey_);
    rows->addLayout(keyRow);

    auto* statusRow = new QHBoxLayout;
    statusIcon_ = new QLabel;
    status_ = new QLabel;
    status_->setTextFormat(Qt::PlainText);
    QFont caption = status_->font();
    caption.setPixelSize(captionPixelSize);
    status_->setFont(caption);
    use_ = new QPushButton(QStringLiteral("Use This Provider"));
    connect(use_, &QPushButton::clicked, this, [this] { actions_.use(); });
    remove_ = new QPushButton(QStringLiteral("Remove"));
    connect(remove_, &QPushButton::clicked, this, [this] { actions_.remove(); });
    statusRow->addWidget(statusIcon_);
    statusRow->addWidget(status_);
    statusRow->addStretch(1);
    statusRow->addWidget(use_);
    statusRow->addWidget(remove_);
    rows->addLayout(statusRow);
}

// Safe to call at any time after the rows exist, and repeatedly: values that are already shown are
// left as they are. The key field is not touched, so a key being typed survives.
void ProviderSection::sync(const AIProviderConfig& provider, bool active) {
    setTitle(headerText(provider));
    setTextKeepingTyping(label_, text(provider.label));
    if (provider.baseURL != shownBaseURL_) {
        shownBaseURL_ = provider.baseURL;
        setTextKeepingTyping(baseURL_, text(provider.baseURL.text()));
    }
    setTextKeepingTyping(model_, text(provider.model));
    syncSuggestions(provider.model);
    use_->setEnabled(!active);
}

// Makes the list hold the suggestions plus, if needed, one entry for the current model, and
// selects that model.
void ProviderSection::syncSuggestions(const std::string& model) {
    if (suggestions_ == nullptr)
        return;
    std::vector<std::pair<QString, QString>> entries; // label, model
    for (const std::string& suggested : AIProviderKinds::suggestedModels(kind_))
        entries.emplace_back(text(suggested), text(suggested));
    // A model outside the suggestions gets an entry of its own at the end: with two suggestions
    // and the model "x" the list has three entries. An empty model appears as a dash whose data is
    // the empty string.
    if (std::none_of(entries.begin(), entries.end(),
                     [&](const auto& entry) { return entry.second == text(model); }))
        entries.emplace_back(model.empty() ? QString(QChar(0x2014)) : text(model), text(model));
    const QSignalBlocker blocker(suggestions_);
    // Rebuilt only when the entries change, so an open list is not pulled away on every keystroke.
    bool same = suggestions_->count() == int(entries.size());
    // The entries are compared only while the counts agree, so the index is valid for both lists.
    for (int index = 0; same && index < suggestions_->count(); ++index) {
        same = suggestions_->itemText(index) == entries[std::size_t(index)].first &&
               suggestions_->itemData(index).toString() == entries[std::size_t(index)].second;
    }
    if (!same) {
        suggestions_->clear();
        for (const auto& [label, value] : entries)
            suggestions_->addItem(label, value);
    }
    // The current model has an entry by now, either suggested or added above, so the lookup finds
    // it.
    suggestions_->setCurrentIndex(suggestions_->findData(text(model)));
}

// The answer is remembered because the colour is fixed in the pixmap, and changeEvent has to draw
// it again when the palette changes.
void ProviderSection::showKeyStored(bool stored) {
    keyStored_ = stored;
    const QColor colour = stored ? green : palette().color(QPalette::PlaceholderText);
    statusIcon_->setPixmap(
        Symbols::pixmap(stored ? "key.fill" : "key", colour, statusSymbolPixelSize, devicePixelRatioF()));
    status_->setText(stored ? QStringLiteral("A key is stored in the keyring")
                            : QStringLiteral("No key stored"));
}

void ProviderSection::changeEvent(QEvent* event) {
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        showKeyStored(keyStored_);
}

// Emptying the field also disables the button, so the same key cannot be sent twice by a second
// click.
void ProviderSection::saveKey() {
    if (key_->text().isEmpty())
        return;
    // Taken exactly as typed; the field forgets it at once (setText also drops the undo history).
    SecretValue secret(key_->text().toStdString());
    key_->setText(QString());
    actions_.saveKey(std::move(secret));
}

} // namespace ravlen
