/*
 * Turns a store payload into file text and back, and guards both directions so data that cannot be
 * understood is reported rather than overwritten. Reading goes from the file's bytes to parsed
 * JSON, then through the checks on version and payload, then through the migrations; a failure at
 * any stage ends it with a StoreFailure. Writing first looks at what already stands at the path,
 * then builds the text and measures it, and only then touches the disk. Nothing is kept between
 * calls, so each function depends on its arguments and the file system alone.
 */
#include "SessionStore/Envelope.h"

#include "SessionStore/StoreFiles.h"
#include "Support/Files.h"
#include "Support/UniqueFd.h"

#include <cerrno>
#include <cmath>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace ravlen::envelope {

namespace fs = std::filesystem;
using json::Json;

namespace {

StoreFailure corrupt(std::string detail) {
    return StoreFailure::of(StoreFailure::Kind::corruptFile, std::move(detail));
}

// A whole number in any JSON spelling: 2 and 2.0 are the same version, 2.5 and "2" are not versions.
std::optional<std::int64_t> wholeNumber(const Json& value) {
    if (value.is_number_integer()) {
        // The parser may hold a large positive number as unsigned. Past INT64_MAX the signed read
        // below would wrap, 2^63 coming out as -2^63, so such a number is no version.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) {
            return std::nullopt;
        }
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        // The range test also keeps the cast defined: -2^63 fits a signed 64-bit integer, 2^63 is
        // one past the largest and is excluded.
        const double number = value.get<double>();
        // 2^63 is exactly representable, so the upper comparison is exact.
        if (std::isfinite(number) && std::trunc(number) == number && number >= -9223372036854775808.0 &&
            number < 9223372036854775808.0) {
            return static_cast<std::int64_t>(number);
        }
    }
    return std::nullopt;
}

// The permission, file type and size cases here are the ones keptAsItIs tests for before a write,
// so the two must change together.
StoreFailure::Kind readFailureKind(int code) {
    if (code == EACCES || code == EPERM) {
        return StoreFailure::Kind::readPermission;
    }
    if (code == files::notRegularFile) {
        return StoreFailure::Kind::notRegularFile;
    }
    return code == EFBIG ? StoreFailure::Kind::tooLarge : StoreFailure::Kind::fileRead;
}

// What reading would refuse to touch, found without reading it.
std::optional<StoreFailure> keptAsItIs(const fs::path& path) {
    // O_NONBLOCK lets the open of a FIFO return at once instead of waiting for a writer, and
    // O_NOCTTY keeps a terminal from becoming the process's controlling one.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    // errno is saved at once, before a later call can change it.
    const int code = fd ? 0 : errno;
    struct stat info {};
    if (!fd && (code == EACCES || code == EPERM)) {
        return StoreFailure::of(StoreFailure::Kind::replace,
                                path.filename().string() + " cannot be read and is kept as it is");
    }
    // A missing file ends here, which is the ordinary first write: nothing stands in its way.
    if (!fd || ::fstat(fd.get(), &info) != 0) {
        return std::nullopt;
    }
    // A rename would put the file over a FIFO or a device the user made there on purpose.
    if (!S_ISREG(info.st_mode)) {
        return StoreFailure::of(StoreFailure::Kind::replace,
                                path.filename().string() + " is not a regular file and is kept as it is");
    }
    // A file of exactly 8388608 bytes passes, the same bound write applies to its own text.
    if (static_cast<std::uintmax_t>(info.st_size) > maximumFileBytes) {
        return StoreFailure::of(StoreFailure::Kind::replace,
                                path.filename().string() + " is too large to be read and is kept as it is");
    }
    return std::nullopt;
}

} // namespace

// With the error_code overload a path whose status cannot be read gives false instead of an
// exception.
bool exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

// Each migration is keyed by the version it starts from: found 1 and current 3 run the entries for
// 1 and then 2. With found at or above current the loop does not run and the payload comes back
// unchanged, so payloadFromText turns newer versions away first.
Result<Json, StoreFailure> migrate(Json payload, std::int64_t found, std::int64_t currentVersion,
                                   const StoreMigrations& migrations) {
    for (std::int64_t version = found; version < currentVersion; ++version) {
        const auto migration = migrations.find(version);
        // An entry holding an empty function counts as missing, since calling it would throw.
        if (migration == migrations.end() || !migration->second) {
            return fail(StoreFailure::fromStoreError(StoreError::missingMigration(version)));
        }
        auto migrated = migration->second(payload);
        if (!migrated) {
            return fail(migrated.error());
        }
        payload = std::move(migrated).value();
    }
    return payload;
}

Result<Json, StoreFailure> readPayload(const fs::path& path, std::int64_t currentVersion,
                                       const StoreMigrations& migrations) {
    auto text = files::readAll(path, maximumFileBytes);
    if (!text) {
        return fail(StoreFailure::of(readFailureKind(text.error().code), text.error().message));
    }
    return payloadFromText(*text, currentVersion, migrations);
}

Result<Json, StoreFailure> payloadFromText(std::string_view text, std::int64_t currentVersion,
                                           const StoreMigrations& migrations) {
    auto parsed = json::parse(text);
    if (!parsed) {
        return fail(corrupt(parsed.error().message));
    }
    Json& document = *parsed;
    if (!document.is_object()) {
        return fail(
            corrupt(document.is_array() ? "the top level is an array" : "the top level is not an object"));
    }
    const auto version = document.find("schemaVersion");
    if (version == document.end()) {
        return fail(corrupt("\"schemaVersion\" is missing"));
    }
    const std::optional<std::int64_t> found = wholeNumber(*version);
    if (!found) {
        return fail(corrupt("\"schemaVersion\" is not a whole number"));
    }
    const auto payload = document.find("payload");
    if (payload == document.end()) {
        return fail(corrupt("\"payload\" is missing"));
    }
    // Tested only after both members are known to exist, so a file of a newer version without a
    // payload is reported as corrupt, not as newer.
    if (*found > currentVersion) {
        return fail(StoreFailure::fromStoreError(StoreError::newerSchema(*found, currentVersion)));
    }
    return migrate(std::move(*payload), *found, currentVersion, migrations);
}

fs::path setAsideLocation(const fs::path& path, SystemTime now) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    fs::path location = path;
    // Appending to the path's text keeps the file in its folder: a.json at 1700000000.9 seconds
    // becomes a.json.unreadable-1700000000.
    location += ".unreadable-" + std::to_string(seconds);
    return location;
}

std::optional<fs::path> setAside(const fs::path& path, SystemTime now) {
    fs::path location = setAsideLocation(path, now);
    if (!files::renameNoReplace(path, location)) {
        return std::nullopt;
    }
    return location;
}

std::string serialise(Json payload, std::int64_t version) {
    Json document = Json::object();
    document["payload"] = std::move(payload);
    document["schemaVersion"] = version;
    return json::dump(document, 2) + "\n";
}

Status<StoreFailure> write(const fs::path& path, std::int64_t version, Json payload) {
    if (auto kept = keptAsItIs(path)) {
        return fail(std::move(*kept));
    }
    // The limit is tested on the finished text, so the indentation, the envelope and the final
    // newline count too. This comes before any folder is created, so a refused write leaves
    // nothing behind.
    const std::string bytes = serialise(std::move(payload), version);
    // A file the reader would refuse is lost data at the next start: the change is refused here instead,
    // and the file keeps what it held.
    if (bytes.size() > maximumFileBytes) {
        return fail(StoreFailure::of(StoreFailure::Kind::tooLargeToWrite,
                                     path.filename().string() + " would be " + std::to_string(bytes.size()) +
                                         " bytes, more than the " + std::to_string(maximumFileBytes >> 20) +
                                         " MiB a store file may be read at, so it was not written and "
                                         "keeps what it held"));
    }
    const fs::path folder = path.parent_path();
    // A bare file name has an empty parent path and needs no folder made.
    if (!folder.empty()) {
        if (auto created = storefiles::createFolders(folder); !created) {
            return fail(StoreFailure::of(StoreFailure::Kind::folderCreation, created.error().message));
        }
    }
    const std::string temporaryName = storefiles::temporaryName(path.filename().string());
    if (auto replaced = storefiles::replaceThroughTemporary(path, temporaryName, bytes); !replaced) {
        // The stage tells a failure to write the new bytes from a failure in the rest of the
        // replacement.
        const auto kind = replaced.error().stage == storefiles::ReplaceFailure::Stage::write
                              ? StoreFailure::Kind::fileWrite
                              : StoreFailure::Kind::replace;
        return fail(StoreFailure::of(kind, replaced.error().error.message));
    }
    ::chmod(path.c_str(), 0600);
    return Ok{};
}

// For a symbolic link, unlink removes the link itself and leaves its target, although exists looks
// through the link.
void remove(const fs::path& path) {
    ::unlink(path.c_str());
}

} // namespace ravlen::envelope
