#pragma once
// One provider on the Intelligence page: its label, base URL and model, a field for a new API key,
// whether the keyring holds one, and the buttons to use or remove it. It edits nothing itself: every
// change goes to the page through `Actions`. The typed key lives only in its field, until "Save Key".

#include "AIAssistant/AIProvider.h"
#include "AIAssistant/SecretValue.h"

#include <QGroupBox>

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace ravlen {

class ProviderSection final : public QGroupBox {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(const std::function<void(AIProviderConfig&)>&)> edit;
        std::function<void(SecretValue)> saveKey;
        std::function<void()> use;
        std::function<void()> remove;
    };

    ProviderSection(const AIProviderConfig& provider, Actions actions, QWidget* parent = nullptr);

    const std::string& providerID() const { return id_; }
    // Brings every control to the provider as stored, leaving alone what the user is typing.
    void sync(const AIProviderConfig& provider, bool active);
    void showKeyStored(bool stored);

    QLineEdit* labelField() const { return label_; }
    QLineEdit* baseURLField() const { return baseURL_; }
    QLineEdit* modelField() const { return model_; }
    QComboBox* suggestedModels() const { return suggestions_; } // none for kinds without suggestions
    QLabel* keyFieldLabel() const { return keyFieldLabel_; }
    QLineEdit* keyField() const { return key_; }
    QPushButton* saveKeyButton() const { return saveKey_; }
    QLabel* keyStatus() const { return status_; }
    QPushButton* useButton() const { return use_; }
    QPushButton* removeButton() const { return remove_; }

protected:
    // The key symbol without a key is drawn in the palette's colour: it follows the appearance.
    void changeEvent(QEvent* event) override;

private:
    void buildRows(AIProviderKind kind);
    void syncSuggestions(const std::string& model);
    void saveKey();

    std::string id_;
    AIProviderKind kind_;
    Actions actions_;
    // The stored URL the field last showed or took; the field is refilled only when the stored one
    // differs, so a text that is not a URL yet stays as typed.
    Url shownBaseURL_;
    bool keyStored_ = false;
    QLineEdit* label_ = nullptr;
    QLineEdit* baseURL_ = nullptr;
    QLineEdit* model_ = nullptr;
    QComboBox* suggestions_ = nullptr;
    QLabel* keyFieldLabel_ = nullptr;
    QLineEdit* key_ = nullptr;
    QPushButton* saveKey_ = nullptr;
    QLabel* statusIcon_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton* use_ = nullptr;
    QPushButton* remove_ = nullptr;
};

} // namespace ravlen
