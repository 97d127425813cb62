#pragma once
// One recorded command: one compact JSON object per line of the history file.

#include "Support/Iso8601.h"
#include "Support/Json.h"

#include <optional>
#include <string>

namespace ravlen {

struct HistoryEntry {
    SystemTime date;
    std::string command;
    std::optional<std::string> directory;
    std::optional<std::string> host;
    std::string source; // "assistant" or "snippet"

    bool operator==(const HistoryEntry&) const = default;
};

json::Json toJson(const HistoryEntry& entry);
// "date", "command" and "source" are required; "directory" and "host" may be missing or null.
// A date with fractional seconds is not the stored form and fails.
json::JsonResult<HistoryEntry> historyEntryFromJson(const json::Json& value);

// The entry as one line of the history file, without its line feed.
std::string historyLine(const HistoryEntry& entry);
json::JsonResult<HistoryEntry> historyEntryFromLine(std::string_view line);

} // namespace ravlen

template <> struct std::hash<ravlen::HistoryEntry> {
    std::size_t operator()(const ravlen::HistoryEntry& entry) const noexcept;
};
