#include "AIAssistant/SecretServiceStore.h"

#include "Support/Utf8.h"

// The object-path search (which never creates item proxies) sits in the part libsecret calls
// unstable, though it has not changed for years.
#define SECRET_API_SUBJECT_TO_CHANGE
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
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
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

struct ObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct TableDeleter {
    void operator()(GHashTable* table) const { g_hash_table_unref(table); }
};
struct PathsDeleter {
    void operator()(gchar** paths) const { g_strfreev(paths); }
};

SecretStoreError keyringError(GError* raw) {
    ErrorPointer error(raw);
    return {SecretStoreError::Kind::keyring, error ? error->message : "the Secret Service did not answer"};
}

} // namespace

Status<SecretStoreError> SecretServiceStore::setSecret(const ravlen::SecretValue& secret,
                                                       const std::string& name) {
    GError* error = nullptr;
    std::unique_ptr<::SecretValue, ValueDeleter> value(
        secret_value_new(secret.reveal().data(), static_cast<gssize>(secret.reveal().size()), "text/plain"));
    const std::string label = "Ravlen provider key (" + name + ")";
    // Storing an item with the same attributes replaces it in place, so a failed write leaves the
    // previous key readable.
    const gboolean stored = secret_password_store_binary_sync(
        providerKeySchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(), nullptr, &error,
        "service", service_.c_str(), "provider", name.c_str(), nullptr);
    if (!stored) {
        return fail(keyringError(error));
    }
    return Ok{};
}

Result<std::optional<ravlen::SecretValue>, SecretStoreError>
SecretServiceStore::secret(const std::string& name) {
    GError* error = nullptr;
    std::unique_ptr<::SecretValue, ValueDeleter> value(
        secret_password_lookup_binary_sync(providerKeySchema(), nullptr, &error, "service", service_.c_str(),
                                           "provider", name.c_str(), nullptr));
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
    std::unique_ptr<SecretService, ObjectDeleter> secretService(
        secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error));
    if (!secretService) {
        return fail(keyringError(error));
    }
    std::unique_ptr<GHashTable, TableDeleter> attributes(secret_attributes_build(
        providerKeySchema(), "service", service_.c_str(), "provider", name.c_str(), nullptr));
    gchar** rawUnlocked = nullptr;
    gchar** rawLocked = nullptr;
    // Only the items' object paths are asked for: the key itself is never transferred.
    const gboolean searched =
        secret_service_search_for_dbus_paths_sync(secretService.get(), providerKeySchema(), attributes.get(),
                                                  nullptr, &rawUnlocked, &rawLocked, &error);
    std::unique_ptr<gchar*, PathsDeleter> unlocked(rawUnlocked);
    std::unique_ptr<gchar*, PathsDeleter> locked(rawLocked);
    if (!searched) {
        return fail(keyringError(error));
    }
    return (unlocked && unlocked.get()[0] != nullptr) || (locked && locked.get()[0] != nullptr);
}

} // namespace ravlen
