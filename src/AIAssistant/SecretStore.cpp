/*
 * Words the store's errors and implements the in-memory store, whose operations hold lock_ for
 * their whole body and report no errors of their own.
 */
#include "AIAssistant/SecretStore.h"

namespace ravlen {

std::string SecretStoreError::description() const {
    return kind == Kind::invalidData ? "Stored secret is not valid text" : "Keyring error: " + message;
}

Status<SecretStoreError> InMemorySecretStore::setSecret(const SecretValue& secret, const std::string& name) {
    std::lock_guard guard(lock_);
    values_.insert_or_assign(name, secret);
    return Ok{};
}

Result<std::optional<SecretValue>, SecretStoreError> InMemorySecretStore::secret(const std::string& name) {
    std::lock_guard guard(lock_);
    const auto found = values_.find(name);
    // The secret is copied while the lock is held, so a later replacement or deletion cannot
    // affect what the caller received.
    return found == values_.end() ? std::optional<SecretValue>() : std::optional<SecretValue>(found->second);
}

Status<SecretStoreError> InMemorySecretStore::deleteSecret(const std::string& name) {
    std::lock_guard guard(lock_);
    values_.erase(name);
    return Ok{};
}

Result<bool, SecretStoreError> InMemorySecretStore::hasSecret(const std::string& name) {
    std::lock_guard guard(lock_);
    return values_.count(name) > 0;
}

} // namespace ravlen
