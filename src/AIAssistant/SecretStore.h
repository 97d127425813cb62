#pragma once
// Named secret storage: provider API keys by provider id.

#include "AIAssistant/SecretValue.h"
#include "Support/Result.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace ravlen {

struct SecretStoreError {
    enum class Kind { keyring, invalidData };
    Kind kind = Kind::keyring;
    std::string message; // the keyring's own message, for `keyring`

    // "Keyring error: " and the message, or "Stored secret is not valid text".
    std::string description() const;
    bool operator==(const SecretStoreError&) const = default;
};

class SecretStore {
public:
    virtual ~SecretStore() = default;
    // Replaces any secret stored under the name.
    virtual Status<SecretStoreError> setSecret(const SecretValue& secret, const std::string& name) = 0;
    virtual Result<std::optional<SecretValue>, SecretStoreError> secret(const std::string& name) = 0;
    // Deleting a secret that does not exist is no error.
    virtual Status<SecretStoreError> deleteSecret(const std::string& name) = 0;
    // Never reads the secret itself.
    virtual Result<bool, SecretStoreError> hasSecret(const std::string& name) = 0;
};

// Keeps secrets in memory only; safe to share between threads.
class InMemorySecretStore final : public SecretStore {
public:
    Status<SecretStoreError> setSecret(const SecretValue& secret, const std::string& name) override;
    Result<std::optional<SecretValue>, SecretStoreError> secret(const std::string& name) override;
    Status<SecretStoreError> deleteSecret(const std::string& name) override;
    Result<bool, SecretStoreError> hasSecret(const std::string& name) override;

private:
    std::mutex lock_; // guards values_
    std::map<std::string, SecretValue> values_;
};

} // namespace ravlen
