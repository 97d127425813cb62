#pragma once
// Why a store file could not be read or written.

#include <cstdint>
#include <optional>
#include <string>

namespace ravlen {

// The store's own errors: the file's schema is newer than this build, or the migration chain has a gap.
struct StoreError {
    enum class Kind { newerSchema, missingMigration };
    Kind kind = Kind::newerSchema;
    std::int64_t found = 0;     // newerSchema
    std::int64_t supported = 0; // newerSchema
    std::int64_t from = 0;      // missingMigration

    static StoreError newerSchema(std::int64_t found, std::int64_t supported);
    static StoreError missingMigration(std::int64_t from);

    // The case name with its labelled values, e.g. "newerSchema(found: 3, supported: 2)".
    std::string description() const;

    bool operator==(const StoreError&) const = default;
};

// Every failure of a load step or a save, with the store's own errors as one kind among them.
struct StoreFailure {
    enum class Kind {
        store,           // see `storeError`
        fileRead,        // the file exists but could not be read
        readPermission,  // the file exists but this user may not read it
        tooLarge,        // the file is larger than any store writes (envelope::maximumFileBytes)
        notRegularFile,  // a FIFO, a folder, a device or a socket stands where the file should be
        corruptFile,     // not JSON, or not an envelope, or a payload a migration cannot take
        decoding,        // the payload does not decode as the stored type
        folderCreation,  // the store's folder could not be created
        fileWrite,       // the temporary file could not be written
        replace,         // the temporary file could not take the store file's place
        tooLargeToWrite, // the text to write is larger than reading takes (envelope::maximumFileBytes)
    };
    Kind kind = Kind::corruptFile;
    std::optional<StoreError> storeError;
    std::string detail; // what the platform or the reader said

    static StoreFailure fromStoreError(StoreError error);
    static StoreFailure of(Kind kind, std::string detail);

    std::string description() const;

    bool operator==(const StoreFailure&) const = default;
};

} // namespace ravlen
