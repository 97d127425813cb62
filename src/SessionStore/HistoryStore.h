#pragma once
// The command history file: one JSON record per line, appended one line at a time and trimmed to
// the newest entries. Nothing is kept in memory; every call reads or writes the file anew. Only a
// regular file is read or written.

#include "SessionStore/HistoryEntry.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct HistoryStore {
    std::filesystem::path path;
    std::size_t maximumEntries = 5000;

    // The stem of the temporary file a trim writes (see storefiles::temporaryName).
    static constexpr const char* temporaryStem = "history";

    // Masks secrets in a command before it is written; supplied by the caller.
    using Redact = std::function<std::string(const std::string&)>;

    // Writes the entry, its command passed through `redact`, as one line, then trims the file.
    // Refused (nothing touched) while recording is off or private mode is on. Returns whether a line
    // was written; a failure leaves the records already in the file as they were.
    bool append(const HistoryEntry& entry, bool enabled, bool privateMode, const Redact& redact) const;

    // Every readable entry, oldest first; a missing or unreadable file gives none, a bad line is skipped.
    std::vector<HistoryEntry> entries() const;

    // The entries whose command contains the query, ignoring case; an empty query gives every entry.
    std::vector<HistoryEntry> search(std::string_view query) const;

    // Deletes the file; never fails.
    void clear() const;

    // True when something other than a regular file stands at `path` (a FIFO, a folder, a device, a
    // socket): it is never read or written, since it could block the caller for ever, and is left as
    // it is.
    bool isNotRegularFile() const;

    bool operator==(const HistoryStore&) const = default;

private:
    // Rewrites the file with its newest `maximumEntries` lines once it holds more than a tenth above
    // that; a failure leaves the file as it was.
    void trim() const;
};

} // namespace ravlen
