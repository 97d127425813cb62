/*
 * Builds the error values of the stores and turns them into text. StoreError covers version
 * problems, and StoreFailure carries one of those or a failure kind with a detail string. The kind
 * decides which of the other fields mean anything, so the factory functions set the kind and its
 * fields together.
 */
#include "SessionStore/StoreError.h"

#include <fmt/format.h>

namespace ravlen {

// The from field keeps its default of 0, which has no meaning for this kind; missingMigration
// likewise leaves found and supported at 0.
StoreError StoreError::newerSchema(std::int64_t found, std::int64_t supported) {
    StoreError error;
    error.kind = Kind::newerSchema;
    error.found = found;
    error.supported = supported;
    return error;
}

StoreError StoreError::missingMigration(std::int64_t from) {
    StoreError error;
    error.kind = Kind::missingMigration;
    error.from = from;
    return error;
}

std::string StoreError::description() const {
    switch (kind) {
    case Kind::newerSchema:
        return fmt::format("newerSchema(found: {}, supported: {})", found, supported);
    case Kind::missingMigration:
        return fmt::format("missingMigration(from: {})", from);
    }
    // Reached just when kind holds a value outside the enumeration, since each named case returns
    // above.
    return {};
}

// Sets the kind and the nested error together, because description looks for the nested error when
// the kind is store. The detail stays empty.
StoreFailure StoreFailure::fromStoreError(StoreError error) {
    StoreFailure failure;
    failure.kind = Kind::store;
    failure.storeError = error;
    return failure;
}

// Meant for the kinds explained by a detail text. It leaves storeError empty, so the store kind
// needs fromStoreError instead to have a description.
StoreFailure StoreFailure::of(Kind kind, std::string detail) {
    StoreFailure failure;
    failure.kind = kind;
    failure.detail = std::move(detail);
    return failure;
}

std::string StoreFailure::description() const {
    switch (kind) {
    case Kind::store:
        // The optional is tested before use, so a store failure without a nested error gives empty
        // text.
        return storeError ? storeError->description() : std::string();
    // From here on, each kind has a fixed sentence followed by the detail. A new kind needs its
    // own case, or it falls through to the bare detail at the end.
    case Kind::fileRead:
        return "The file could not be read: " + detail;
    case Kind::readPermission:
        return "The file could not be read because you don't have permission to view it: " + detail;
    case Kind::tooLarge:
        return "The file is too large to be a store: " + detail;
    case Kind::notRegularFile:
        return "The file could not be read because it is not a regular file: " + detail;
    case Kind::corruptFile:
        return "The file could not be read because it is not in the correct format: " + detail;
    case Kind::decoding:
        return "The data could not be read because it is missing or invalid: " + detail;
    case Kind::folderCreation:
        return "The data folder could not be created: " + detail;
    case Kind::fileWrite:
        return "The file could not be written: " + detail;
    case Kind::replace:
        return "The file could not be replaced: " + detail;
    case Kind::tooLargeToWrite:
        return "The change would make the file too large to be read back: " + detail;
    }
    return detail;
}

} // namespace ravlen
