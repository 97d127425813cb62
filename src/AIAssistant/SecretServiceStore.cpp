/*
 * Saves, reads, removes and looks for provider keys in the desktop keyring, calling libsecret
 * through function pointers resolved at run time. An operation first asks secretFunctions() for
 * the pointer table and fails with a keyring error when that is null. It then passes the same
 * schema and the same two attributes, service_ and the given name, so that what one operation
 * writes the others find. Objects the library returns go into unique_ptrs whose deleters call back
 * through the same table, and a GError is turned into a SecretStoreError by keyringError().
 */
#include "AIAssistant/SecretServiceStore.h"

#include "AIAssistant/LateLibrary.h"
#include "Support/Utf8.h"

// The object-path search (which never creates item proxies) sits in the part libsecret calls
// unstable, though it has not changed for years.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <memory>

namespace ravlen {
namespace {

// The schema name takes part in matching under SECRET_SCHEMA_NONE, so changing it or an attribute
// name would leave keys already in the keyring unfound. The entry with the null name marks the end
// of the attribute list.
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

// libsecret's functions and the GLib ones it hands back objects for, from the library opened on the
// first use of the keyring.
struct SecretFunctions {
    // decltype takes the exact signature from the header without evaluating the expression, so
    // naming a function here creates no link-time need for it.
    decltype(&::secret_password_store_binary_sync) storeBinary;
    decltype(&::secret_password_lookup_binary_sync) lookupBinary;
    decltype(&::secret_password_clear_sync) clear;
    decltype(&::secret_value_new) valueNew;
    decltype(&::secret_value_get) valueGet;
    decltype(&::secret_value_unref) valueUnref;
    decltype(&::secret_service_get_sync) serviceGet;
    decltype(&::secret_attributes_build) attributesBuild;
    decltype(&::secret_service_search_for_dbus_paths_sync) searchPaths;
    decltype(&::g_error_free) errorFree;
    decltype(&::g_object_unref) objectUnref;
    decltype(&::g_hash_table_unref) hashTableUnref;
    decltype(&::g_strfreev) strfreev;

    // One absent function makes the whole table unusable, which lets callers and deleters use any
    // pointer without testing it.
    bool complete() const {
        return storeBinary && lookupBinary && clear && valueNew && valueGet && valueUnref && serviceGet &&
               attributesBuild && searchPaths && errorFree && objectUnref && hashTableUnref && strfreev;
    }
};

// Null when libsecret is missing.
const SecretFunctions* secretFunctions() {
    // Runs once, even when several threads make the first call together. A failure is remembered
    // too: null stays the answer until the process restarts.
    static const SecretFunctions* const loaded = []() -> const SecretFunctions* {
        // Both objects are static because the returned pointer, and the functions behind it, are
        // used long after the lambda ends.
        static LateLibrary library("libsecret-1.so.0");
        static SecretFunctions functions{};
        library.load(functions.storeBinary, "secret_password_store_binary_sync");
        library.load(functions.lookupBinary, "secret_password_lookup_binary_sync");
        library.load(functions.clear, "secret_password_clear_sync");
        library.load(functions.valueNew, "secret_value_new");
        library.load(functions.valueGet, "secret_value_get");
        library.load(functions.valueUnref, "secret_value_unref");
        library.load(functions.serviceGet, "secret_service_get_sync");
        library.load(functions.attributesBuild, "secret_attributes_build");
        library.load(functions.searchPaths, "secret_service_search_for_dbus_paths_sync");
        library.load(functions.errorFree, "g_error_free");
        library.load(functions.objectUnref, "g_object_unref");
        library.load(functions.hashTableUnref, "g_hash_table_unref");
        library.load(functions.strfreev, "g_strfreev");
        return functions.complete() ? &functions : nullptr;
    }();
    return loaded;
}

// The deleters run only on what the loaded library handed out.
struct ErrorDeleter {
    // The table is dereferenced unchecked: unique_ptr skips its deleter for null, and a non-null
    // object can only have come from a loaded library.
    void operator()(GError* error) const { secretFunctions()->errorFree(error); }
};
using ErrorPointer = std::unique_ptr<GError, ErrorDeleter>;

// The leading :: picks libsecret's SecretValue; without it the name would mean the class in
// namespace ravlen.
struct ValueDeleter {
    void operator()(::SecretValue* value) const { secretFunctions()->valueUnref(value); }
};

struct ObjectDeleter {
    void operator()(gpointer object) const { secretFunctions()->objectUnref(object); }
};
struct TableDeleter {
    void operator()(GHashTable* table) const { secretFunctions()->hashTableUnref(table); }
};
// g_strfreev frees the strings as well as the array that holds them.
struct PathsDeleter {
    void operator()(gchar** paths) const { secretFunctions()->strfreev(paths); }
};

// Takes ownership of the error. Its message is copied into the result before ErrorPointer frees
// it, and a null error gets the fixed text.
SecretStoreError keyringError(GError* raw) {
    ErrorPointer error(raw);
    return {SecretStoreError::Kind::keyring, error ? error->message : "the Secret Service did not answer"};
}

SecretStoreError missingLibraryError() {
    return {SecretStoreError::Kind::keyring, "the keyring client library (libsecret) could not be loaded"};
}

} // namespace

Status<SecretStoreError> SecretServiceStore::setSecret(const ravlen::SecretValue& secret,
                                                       const std::string& name) {
    const SecretFunctions* secrets = secretFunctions();
    if (secrets == nullptr) {
        return fail(missingLibraryError());
    }
    GError* error = nullptr;
    // The length is passed explicitly, so the key is not cut at a zero byte.
    std::unique_ptr<::SecretValue, ValueDeleter> value(
        secrets->valueNew(secret.reveal().data(), static_cast<gssize>(secret.reveal().size()), "text/plain"));
    // The label is for people browsing the keyring; lookups go by the attributes, so its wording
    // can change freely.
    const std::string label = "Ravlen provider key (" + name + ")";
    // Storing an item with the same attributes replaces it in place, so a failed write leaves the
    // previous key readable.
    const gboolean stored =
        secrets->storeBinary(providerKeySchema(), SECRET_COLLECTION_DEFAULT, label.c_str(), value.get(),
                             nullptr, &error, "service", service_.c_str(), "provider", name.c_str(), nullptr);
    if (!stored) {
        return fail(keyringError(error));
    }
    return Ok{};
}

Result<std::optional<ravlen::SecretValue>, SecretStoreError>
SecretServiceStore::secret(const std::string& name) {
    const SecretFunctions* secrets = secretFunctions();
    if (secrets == nullptr) {
        return fail(missingLibraryError());
    }
    GError* error = nullptr;
    // Null comes back both for a failure and for an absent key, so the error has to be tested
    // before the value.
    std::unique_ptr<::SecretValue, ValueDeleter> value(
        secrets->lookupBinary(providerKeySchema(), nullptr, &error, "service", service_.c_str(), "provider",
                              name.c_str(), nullptr));
    if (error) {
        return fail(keyringError(error));
    }
    // An absent key is a success holding an empty optional.
    if (!value) {
        return std::optional<ravlen::SecretValue>();
    }
    gsize length = 0;
    // The bytes still belong to value; they are copied into the returned secret before value is
    // released at the end of the scope.
    const gchar* bytes = secrets->valueGet(value.get(), &length);
    const std::string_view text(bytes ? bytes : "", bytes ? length : 0);
    if (!utf8::isValid(text)) {
        return fail(SecretStoreError{SecretStoreError::Kind::invalidData, {}});
    }
    return std::optional<ravlen::SecretValue>(ravlen::SecretValue(std::string(text)));
}

Status<SecretStoreError> SecretServiceStore::deleteSecret(const std::string& name) {
    const SecretFunctions* secrets = secretFunctions();
    if (secrets == nullptr) {
        return fail(missingLibraryError());
    }
    GError* error = nullptr;
    // The return value is ignored because it is false also when no item matched, which counts as
    // success here. The error alone tells a failure.
    secrets->clear(providerKeySchema(), nullptr, &error, "service", service_.c_str(), "provider",
                   name.c_str(), nullptr);
    if (error) {
        return fail(keyringError(error));
    }
    return Ok{};
}

Result<bool, SecretStoreError> SecretServiceStore::hasSecret(const std::string& name) {
    const SecretFunctions* secrets = secretFunctions();
    if (secrets == nullptr) {
        return fail(missingLibraryError());
    }
    GError* error = nullptr;
    std::unique_ptr<SecretService, ObjectDeleter> secretService(
        secrets->serviceGet(SECRET_SERVICE_NONE, nullptr, &error));
    if (!secretService) {
        return fail(keyringError(error));
    }
    std::unique_ptr<GHashTable, TableDeleter> attributes(secrets->attributesBuild(
        providerKeySchema(), "service", service_.c_str(), "provider", name.c_str(), nullptr));
    // Matches arrive in two lists, by whether the item is locked.
    gchar** rawUnlocked = nullptr;
    gchar** rawLocked = nullptr;
    // Only the items' object paths are asked for: the key itself is never transferred.
    const gboolean searched = secrets->searchPaths(secretService.get(), providerKeySchema(), attributes.get(),
                                                   nullptr, &rawUnlocked, &rawLocked, &error);
    // Both lists get owners before the result is checked, so they are freed on the failure path
    // too.
    std::unique_ptr<gchar*, PathsDeleter> unlocked(rawUnlocked);
    std::unique_ptr<gchar*, PathsDeleter> locked(rawLocked);
    if (!searched) {
        return fail(keyringError(error));
    }
    // The arrays end with a null entry, so a null first entry means no match. A locked item counts
    // as present: with no unlocked path and one locked path the answer is true, and no unlocking
    // was needed.
    return (unlocked && unlocked.get()[0] != nullptr) || (locked && locked.get()[0] != nullptr);
}

} // namespace ravlen
