#pragma once
// The versioned envelope that every store file except the history uses:
// {"payload": <value>, "schemaVersion": <integer>}, pretty-printed with sorted keys.

#include "SessionStore/StoreError.h"
#include "Support/Iso8601.h"
#include "Support/Json.h"
#include "Support/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string_view>

namespace ravlen {

// Takes a payload of version N and returns it as version N + 1. Holds no state, so it may run on any thread.
using StoreMigration = std::function<Result<json::Json, StoreFailure>(const json::Json&)>;
using StoreMigrations = std::map<std::int64_t, StoreMigration>;

namespace envelope {

// No store comes near this size; reading a larger file would only hold up start-up, which reads the
// stores before the first window shows. Writing keeps to it too, so no store is ever written in a form
// its reader refuses. The history is no envelope and is read later, so it has no such limit.
inline constexpr std::size_t maximumFileBytes = std::size_t(8) << 20;

// True when something exists at `path` (following links), which is what decides "missing".
bool exists(const std::filesystem::path& path);

// Reads the file and returns its payload brought up to `currentVersion`. A file this user may not read
// fails with `readPermission`, one over maximumFileBytes with `tooLarge`, anything but a regular file
// (never waited on) with `notRegularFile`.
Result<json::Json, StoreFailure> readPayload(const std::filesystem::path& path, std::int64_t currentVersion,
                                             const StoreMigrations& migrations);

// The same for the file's text already read.
Result<json::Json, StoreFailure> payloadFromText(std::string_view text, std::int64_t currentVersion,
                                                 const StoreMigrations& migrations);

// Runs the migration chain from `found` up to `currentVersion`, one version at a time.
Result<json::Json, StoreFailure> migrate(json::Json payload, std::int64_t found, std::int64_t currentVersion,
                                         const StoreMigrations& migrations);

// The file's name + ".unreadable-" + whole seconds since 1970 at `now`.
std::filesystem::path setAsideLocation(const std::filesystem::path& path, SystemTime now);

// Moves the file to its set-aside name; nothing when the move fails, and then the file stays where it is.
// An existing set-aside file is never replaced: a second unreadable file in the same second stays in place.
std::optional<std::filesystem::path> setAside(const std::filesystem::path& path, SystemTime now);

// The whole file text for a payload, which is moved into the envelope rather than copied: a large
// session's payload is most of the file.
std::string serialise(json::Json payload, std::int64_t version);

// Writes the envelope through a hidden temporary file and an atomic rename, then sets mode 0600. Text
// over maximumFileBytes, which reading would refuse, is not written: that fails with `tooLargeToWrite`
// and the file stays as it was. A file
// that reading leaves in place (no permission to read it, too large, or not a regular file) holds data
// this build never saw, or was put there on purpose, so it is not replaced: that fails with `replace`.
Status<StoreFailure> write(const std::filesystem::path& path, std::int64_t version, json::Json payload);

// Removes the file; a missing file or any other failure is ignored.
void remove(const std::filesystem::path& path);

} // namespace envelope
} // namespace ravlen
