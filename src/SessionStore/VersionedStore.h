#pragma once
// A JSON file holding one value of type T in a versioned envelope. Reading migrates older payloads
// and moves an unusable file aside so the caller can fall back to defaults without losing the
// user's data; writing replaces the whole file atomically.

#include "SessionStore/Envelope.h"
#include "SessionStore/LoadOutcome.h"
#include "SessionStore/StoreError.h"
#include "Support/Json.h"
#include "Support/Result.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <utility>

namespace ravlen {

// How a stored value turns into its JSON payload and back.
template <class T> struct JsonCodec {
    std::function<json::Json(const T&)> encode;
    std::function<json::JsonResult<T>(const json::Json&)> decode;
};

template <class T> struct VersionedStore {
    std::filesystem::path path;
    std::int64_t currentVersion = 1;
    StoreMigrations migrations;
    JsonCodec<T> codec;

    VersionedStore() = default;
    VersionedStore(std::filesystem::path path, std::int64_t currentVersion, StoreMigrations migrations,
                   JsonCodec<T> codec)
        : path(std::move(path)), currentVersion(currentVersion), migrations(std::move(migrations)),
          codec(std::move(codec)) {}

    // Never fails: an unusable file becomes `recovered`, with the file moved aside when possible; one
    // this user may not read, one too large for a store, or something that is not a regular file, is
    // left alone as `unreadable`.
    LoadOutcome<T> load() const {
        if (!envelope::exists(path)) {
            return LoadOutcome<T>::missing();
        }
        auto payload = envelope::readPayload(path, currentVersion, migrations);
        if (!payload) {
            using Cause = typename LoadOutcome<T>::Unreadable::Cause;
            switch (payload.error().kind) {
            case StoreFailure::Kind::readPermission:
                return LoadOutcome<T>::unreadable(Cause::permission, payload.error().description());
            case StoreFailure::Kind::tooLarge:
                return LoadOutcome<T>::unreadable(Cause::tooLarge, payload.error().description());
            case StoreFailure::Kind::notRegularFile:
                return LoadOutcome<T>::unreadable(Cause::notRegular, payload.error().description());
            default:
                return recover(payload.error());
            }
        }
        auto value = codec.decode(*payload);
        if (!value) {
            return recover(StoreFailure::of(StoreFailure::Kind::decoding, value.error().message));
        }
        return LoadOutcome<T>::loaded(std::move(value).value());
    }

    // Writes the whole file; on failure the previous content is untouched.
    Status<StoreFailure> save(const T& value) const {
        return envelope::write(path, currentVersion, codec.encode(value));
    }

    // Removes the file; never fails.
    void remove() const { envelope::remove(path); }

private:
    LoadOutcome<T> recover(const StoreFailure& failure) const {
        return LoadOutcome<T>::recovered(envelope::setAside(path, std::chrono::system_clock::now()),
                                         failure.description());
    }
};

} // namespace ravlen
