#include "AIAssistant/SecretServiceStore.h"

#include "Support/Utf8.h"

#include <libsecret/secret.h>

#include <memory>

namespace ravlen {
namespace {

const SecretSchema* providerKeySchema() {
    static const SecretSchema schema = {
        "org.ravlen.ProviderKey",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"provider", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    };
    return &schema;
}

struct ErrorDeleter {
    void operator()(GError* error) const { g_error_free(error); }
};
using ErrorPointer = std::unique_ptr<GError, ErrorDeleter>;

struct ValueDeleter {
    void operator()(::SecretValue* value) const { secret_value_unref(value); }
};

struct ListDeleter {
    void operator()(GList* list) const { g_list_free_full(list, g_object_unref); }
};

SecretStoreError keyringError(GError* raw) {
    ErrorPointer error(raw);
    return {SecretStoreError::Kind::keyring, error ? error->message : "the Secret Service did not answer"};
}

} // namespace

Status<SecretStoreError> SecretServiceStore::setSecret(const ravlen::SecretValue& secret, const std::string& name) {
    GError* error = nullptr;
    std::unique_ptr<::SecretValue, ValueDeleter> value(
        secret_value_new(secret.reveal().data(), static_cast<gssize>(secret.reveal().size()), "text/plain"));
    const std::string label = "Ravlen provider key (" + name + ")";
    // Storing an item with the same attributes replaces it in place, so a failed write leaves the
    // previous key readable.
    const gboolean stored = secret_password_store_binary_sync(providerKeySchema(), SECRET_COLLECTION_DEFAULT,
                                                              label.c_str(), value.get(), nullptr, &error, "service",
                                                              service_.c_str(), "provider", name.c_str(), nullptr);
    if (!stored) {
        return fail(keyringError(error));
    }
    return Ok{};
}

Result<std::optional<ravlen::SecretValue>, SecretStoreError> SecretServiceStore::secret(const std::string& name) {
    GError* error = nullptr;
    std::unique_ptr<::SecretValue, ValueDeleter> value(secret_password_lookup_binary_sync(
        providerKeySchema(), nullptr, &error, "service", service_.c_str(), "provider", name.c_str(), nullptr));
    if (error) {
        return fail(keyringError(error));
    }
    if (!value) {
        return std::optional<ravlen::SecretValue>();
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value.get(), &length);
    const std::string_view text(bytes ? bytes : "", bytes ? length : 0);
    if (!utf8::isValid(text)) {
        return fail(SecretStoreError{SecretStoreError::Kind::invalidData, {}});
    }
    return std::optional<ravlen::SecretValue>(ravlen::SecretValue(std::string(text)));
}

Status<SecretStoreError> SecretServiceStore::deleteSecret(const std::string& name) {
    GError* error = nullptr;
    secret_password_clear_sync(providerKeySchema(), nullptr, &error, "service", service_.c_str(), "provider",
                               name.c_str(), nullptr);
    if (error) {
        return fail(keyringError(error));
    }
    return Ok{};
}

Result<bool, SecretStoreError> SecretServiceStore::hasSecret(const std::string& name) {
    GError* error = nullptr;
    // A search without loading secrets never transfers the key itself.
    std::unique_ptr<GList, ListDeleter> items(secret_password_search_sync(providerKeySchema(), SECRET_SEARCH_NONE,
                                                                          nullptr, &error, "service", service_.c_str(),
                                                                          "provider", name.c_str(), nullptr));
    if (error) {
        return fail(keyringError(error));
    }
    return items != nullptr;
}

} // namespace ravlen
