/*
 * Builds the page's switches, one section per provider and the buttons that add one, and carries
 * what the user does there back into the application state. An action from a section arrives with
 * the provider's id; a change to the providers is made on a copy of the list, which is then set
 * and saved. Changes to the list or the settings lead back to syncProviders, which matches the
 * sections to the providers. Key calls run under a name made of their purpose and the id, and
 * their results look the section up again by id, since it may have gone meanwhile.
 */
#include "SettingsWindow/IntelligenceSettings.h"

#include "AppCore/AppState.h"
#include "AppCore/AssistantModel.h"
#include "SettingsWindow/ProviderSection.h"
#include "SettingsWindow/SettingsBinder.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace ravlen {

namespace {

// A random id in capitals, without braces. It also names the provider's key in the secret store,
// so a new provider must not reuse an id that may still have a key there.
std::string newProviderID() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toStdString();
}

} // namespace

const QString& IntelligenceSettings::refusalNote() {
    static const QString text = QStringLiteral("The keyring refused to store the key.");
    return text;
}

// The provider column is created before the connections that lead to syncProviders, which needs
// it. The constructor does not ask the keyring anything: that waits until the page is shown.
IntelligenceSettings::IntelligenceSettings(AppState& state, std::shared_ptr<SecretStore> secrets,
                                           QWidget* parent)
    : SettingsPage(parent), state_(state), secrets_(std::move(secrets)),
      binder_(new SettingsBinder(state, *this)), secretCalls_(this),
      providersRefresh_(*this, [this] { syncProviders(); }) {
    addAssistantSection();
    auto* providers = new QWidget;
    providerColumn_ = new QVBoxLayout(providers);
    providerColumn_->setContentsMargins(0, 0, 0, 0);
    providerColumn_->setSpacing(14);
    addToColumn(providers);
    addAddSection();
    // Scheduled, not run on the spot, so that a burst of changes, such as an edit on every
    // keystroke, need not walk the sections each time.
    connect(&state_, &AppState::providersChanged, this, [this] { providersRefresh_.schedule(); });
    // "Use This Provider" follows the active provider, which the settings name.
    binder_->onSync([this](const AppSettings&) { syncProviders(); });
}

void IntelligenceSettings::addAssistantSection() {
    QVBoxLayout* section = addSection(QString());
    binder_->toggle(addToggle(section, QStringLiteral("Enable Rav Intelligence")),
                    &AppSettings::assistantEnabled);
    binder_->toggle(
        addToggle(section, QStringLiteral("Local only: refuse any destination that is not this computer")),
        &AppSettings::assistantLocalOnly);
    addNote(section, QStringLiteral("Requests are only made when you press Send under a preview of the exact "
                                    "payload. Secrets are masked in that payload. API keys are stored in the "
                                    "keyring, never in files or logs."));
}

void IntelligenceSettings::addAddSection() {
    QVBoxLayout* section = addSection(QString());
    auto* buttons = new QHBoxLayout;
    const std::pair<QString, AIProviderKind> kinds[] = {
        {QStringLiteral("Add Anthropic"), AIProviderKind::anthropic},
        {QStringLiteral("Add OpenAI"), AIProviderKind::openAI},
        {QStringLiteral("Add Local / OpenAI-compatible"), AIProviderKind::openAICompatible},
    };
    for (const auto& [text, kind] : kinds) {
        auto* button = new QPushButton(text);
        // The button keeps its own copy of the kind, because the loop's variable is gone by the
        // time of a click.
        connect(button, &QPushButton::clicked, this, [this, kind = kind] { add(kind); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    section->addLayout(buttons);
    // One message line serves the whole page: the result of the latest key store, for whichever
    // provider, replaces the text before it.
    note_ = addMessage(section);
}

// Works in two passes: first the sections without a provider are deleted, then the providers are
// walked in order, and a section is created, moved or left in place for each. Surviving sections
// are reused, so a key being typed in one of them is kept.
void IntelligenceSettings::syncProviders() {
    // This run does the work of a scheduled one, so a pending one is dropped.
    providersRefresh_.cancel();
    const std::vector<AIProviderConfig>& providers = state_.providers();
    // There may be no active provider; then no section is marked as the one in use.
    const std::optional<AIProviderConfig> active =
        AssistantModel::activeProvider(providers, state_.settings().assistantActiveProviderID);
    // Sections of providers that have gone go with their typed keys.
    for (auto entry = sections_.begin(); entry != sections_.end();) {
        const bool kept =
            std::any_of(providers.begin(), providers.end(),
                        [&](const AIProviderConfig& provider) { return provider.id == entry->first; });
        if (kept) {
            ++entry;
            continue;
        }
        // Only the status question is stopped. The delete call that remove() started for this id
        // has to carry on after the section is gone.
        secretCalls_.stop("has:" + entry->first);
        delete entry->second;
        // Erasing returns the next entry, so the loop steps forward itself only for sections that
        // are kept.
        entry = sections_.erase(entry);
    }
    int position = 0;
    for (const AIProviderConfig& provider : providers) {
        auto found = sections_.find(provider.id);
        if (found == sections_.end())
            found = sections_.emplace(provider.id, makeSection(provider)).first;
        ProviderSection* section = found->second;
        // Two providers with one id share a section, shown at the first one's place.
        if (providerColumn_->indexOf(section) < position)
            continue;
        // Moves only what is out of place. With A, B, C shown and C, A, B wanted, C goes from 2 to
        // 0; A and B are then already at 1 and 2 and are not touched.
        if (providerColumn_->indexOf(section) != position) {
            providerColumn_->removeWidget(section);
            providerColumn_->insertWidget(position, section);
        }
        section->sync(provider, active && active->id == provider.id);
        ++position;
    }
}

// The actions hold the id and not the provider, so each one works on the list as it is when the
// user acts. The section is appended at the end of the column; syncProviders then moves it to its
// place.
ProviderSection* IntelligenceSettings::makeSection(const AIProviderConfig& provider) {
    const std::string id = provider.id;
    ProviderSection::Actions actions;
    actions.edit = [this, id](const std::function<void(AIProviderConfig&)>& change) { edit(id, change); };
    actions.saveKey = [this, id](SecretValue key) { saveKey(id, std::move(key)); };
    actions.use = [this, id] { use(id); };
    actions.remove = [this, id] { remove(id); };
    auto* section = new ProviderSection(provider, std::move(actions));
    providerColumn_->addWidget(section);
    return section;
}

// The new provider becomes the active one only when the settings name none; a choice already made
// is kept. The direct sync shows its section without waiting for the scheduled one.
void IntelligenceSettings::add(AIProviderKind kind) {
    const AIProviderConfig provider = AIProviderConfig::make(newProviderID(), kind);
    std::vector<AIProviderConfig> providers = state_.providers();
    providers.push_back(provider);
    state_.setProviders(std::move(providers));
    state_.saveProviders();
    if (!state_.settings().assistantActiveProviderID)
        binder_->write(&AppSettings::assistantActiveProviderID, std::optional<std::string>(provider.id));
    syncProviders();
}

// Applies the change to a copy and saves the whole list. An id that is no longer in the list
// changes nothing in it. There is no direct sync here, unlike in add and remove; the sections
// follow through providersChanged.
void IntelligenceSettings::edit(const std::string& id, const std::function<void(AIProviderConfig&)>& change) {
    std::vector<AIProviderConfig> providers = state_.providers();
    for (AIProviderConfig& provider : providers) {
        if (provider.id == id)
            change(provider);
    }
    state_.setProviders(std::move(providers));
    state_.saveProviders();
}

void IntelligenceSettings::use(const std::string& id) {
    binder_->write(&AppSettings::assistantActiveProviderID, std::optional<std::string>(id));
}

// The call holds its own share of the store, so the store stays alive while the call runs, even if
// the page goes first. The other key calls do the same.
void IntelligenceSettings::deleteKey(const std::string& id) {
    secretCalls_.run(
        "delete:" + id,
        [secrets = secrets_, id](std::stop_token) {
            // A key that cannot be deleted does not keep its provider.
            if (secrets)
                (void)secrets->deleteSecret(id);
            // The result carries no news: the statuses are asked again whatever became of the
            // delete.
            return true;
        },
        [this](bool) { refreshEveryKeyStatus(); });
}

// Starts deleting the key, then takes the provider out of the list; the removal does not wait for
// the keyring. Entries that share the id go together, as they share the key.
void IntelligenceSettings::remove(const std::string& id) {
    deleteKey(id);
    std::vector<AIProviderConfig> providers = state_.providers();
    std::erase_if(providers, [&](const AIProviderConfig& provider) { return provider.id == id; });
    state_.setProviders(std::move(providers));
    state_.saveProviders();
    syncProviders();
}

// The key is moved into the call, so the page keeps no copy of it. Without a secret store the call
// answers false and the refusal is shown.
void IntelligenceSettings::saveKey(const std::string& id, SecretValue key) {
    secretCalls_.run(
        "store:" + id,
        [secrets = secrets_, id, key = std::move(key)](std::stop_token) {
            return secrets && bool(secrets->setSecret(key, id));
        },
        [this, id](bool stored) {
            showMessage(note_, stored ? QString() : refusalNote());
            // The provider was removed while the keyring held the call: its delete may have run first.
            if (stored && !sections_.contains(id))
                deleteKey(id);
            // Asked afresh and not concluded from the result: after a refusal the keyring may
            // still hold an earlier key.
            refreshKeyStatus(id);
        });
}

// The section is looked up twice, before asking and again when the answer comes, because it can be
// deleted in between.
void IntelligenceSettings::refreshKeyStatus(const std::string& id) {
    if (!sections_.contains(id))
        return;
    secretCalls_.run(
        "has:" + id,
        [secrets = secrets_, id](std::stop_token) {
            if (!secrets)
                return false;
            const auto answer = secrets->hasSecret(id);
            // A keyring that cannot say counts as holding no key.
            return answer && *answer;
        },
        [this, id](bool stored) {
            if (const auto found = sections_.find(id); found != sections_.end())
                found->second->showKeyStored(stored);
        });
}

void IntelligenceSettings::refreshEveryKeyStatus() {
    for (const auto& [id, section] : sections_)
        refreshKeyStatus(id);
}

// Read from the layout, because the map is sorted by id and does not know the order on the page.
std::vector<ProviderSection*> IntelligenceSettings::sections() const {
    std::vector<ProviderSection*> ordered;
    for (int index = 0; index < providerColumn_->count(); ++index) {
        if (auto* section = qobject_cast<ProviderSection*>(providerColumn_->itemAt(index)->widget()))
            ordered.push_back(section);
    }
    return ordered;
}

ProviderSection* IntelligenceSettings::section(const std::string& id) const {
    const auto found = sections_.find(id);
    return found == sections_.end() ? nullptr : found->second;
}

QString IntelligenceSettings::note() const {
    return note_->text();
}

// The sync comes first: the key status is asked only for providers that have a section.
void IntelligenceSettings::showEvent(QShowEvent* event) {
    SettingsPage::showEvent(event);
    syncProviders();
    refreshEveryKeyStatus();
}

} // namespace ravlen
