#pragma once
// Provider keys in the desktop keyring through the Secret Service (libsecret): one item per
// provider, schema "org.ravlen.ProviderKey", attributes "service" and "provider". There is no
// fallback: without a reachable Secret Service every operation fails with a keyring error.

#include "AIAssistant/SecretStore.h"

#include <string>

namespace ravlen {

class SecretServiceStore final : public SecretStore {
public:
    // The application id followed by ".ai".
    static constexpr const char* defaultService = "org.ravlen.Ravlen.ai";

    explicit SecretServiceStore(std::string service = defaultService) : service_(std::move(service)) {}

    // Every call blocks while the Secret Service answers (it may ask the user to unlock the
    // keyring), so callers keep them off the GUI thread.
    Status<SecretStoreError> setSecret(const SecretValue& secret, const std::string& name) override;
    Result<std::optional<SecretValue>, SecretStoreError> secret(const std::string& name) override;
    Status<SecretStoreError> deleteSecret(const std::string& name) override;
    Result<bool, SecretStoreError> hasSecret(const std::string& name) override;

    const std::string& service() const { return service_; }

private:
    std::string service_;
};

} // namespace ravlen
