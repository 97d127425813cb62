#pragma once
// The Intelligence page: the assistant's switches, and the providers with their API keys. Every edit
// of a provider saves the providers file. Keys go only to the secret store, whose calls (store,
// delete, "is there one") may block on the keyring or its unlock prompt, so they run off the GUI
// thread and the page hears back when they finish; an answer for a provider that has gone is dropped.

#include "AIAssistant/AIProvider.h"
#include "AIAssistant/SecretStore.h"
#include "AIAssistant/SecretValue.h"
#include "AppCore/BackgroundCalls.h"
#include "SettingsWindow/SettingsPage.h"
#include "Views/Kit/CoalescedCall.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QVBoxLayout;

namespace ravlen {

class AppState;
class ProviderSection;
class SettingsBinder;

class IntelligenceSettings final : public SettingsPage {
    Q_OBJECT

public:
    // Keys go to `secrets`; none refuses every key.
    IntelligenceSettings(AppState& state, std::shared_ptr<SecretStore> secrets, QWidget* parent = nullptr);

    static const QString& refusalNote();

    // The provider sections in the providers' order.
    std::vector<ProviderSection*> sections() const;
    ProviderSection* section(const std::string& id) const;
    QString note() const;

protected:
    // The keyring is asked again about every provider each time the page shows.
    void showEvent(QShowEvent* event) override;

private:
    void addAssistantSection();
    void addAddSection();
    void syncProviders();
    ProviderSection* makeSection(const AIProviderConfig& provider);

    void add(AIProviderKind kind);
    void edit(const std::string& id, const std::function<void(AIProviderConfig&)>& change);
    void saveKey(const std::string& id, SecretValue key);
    void remove(const std::string& id);
    void deleteKey(const std::string& id);
    void use(const std::string& id);
    void refreshKeyStatus(const std::string& id);
    void refreshEveryKeyStatus();

    AppState& state_;
    std::shared_ptr<SecretStore> secrets_;
    SettingsBinder* binder_;
    BackgroundCalls secretCalls_;
    CoalescedCall providersRefresh_;
    QVBoxLayout* providerColumn_ = nullptr;
    std::map<std::string, ProviderSection*> sections_;
    QLabel* note_ = nullptr;
};

} // namespace ravlen
