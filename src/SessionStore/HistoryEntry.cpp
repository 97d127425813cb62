/*
 * Turns one command record into a line of JSON and back. Writing runs from historyLine through
 * toJson to the dump; reading parses the line and hands the value to historyEntryFromJson, which
 * checks one field at a time and returns the first error it meets. The functions share no state,
 * so a line can be decoded without its neighbours. The hash at the end covers the same five fields
 * that equality compares.
 */
#include "SessionStore/HistoryEntry.h"

namespace ravlen {

using json::Json;
using json::JsonError;

namespace {

// A missing key and a null both succeed with an empty optional, while a value that toText refuses
// is an error. The key is put in front of the message here because toText is given just the value.
json::JsonResult<std::optional<std::string>> optionalText(const Json& object, const char* key) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::optional<std::string>();
    }
    auto text = json::toText(*found);
    if (!text) {
        return fail(JsonError{std::string("\"") + key + "\": " + text.error().message});
    }
    return std::optional<std::string>(std::move(text).value());
}

} // namespace

Json toJson(const HistoryEntry& entry) {
    Json object{{"date", formatIso8601(entry.date)}, {"command", entry.command}, {"source", entry.source}};
    // Absent fields leave their key out rather than writing null; optionalText reads both forms
    // back as absent.
    if (entry.directory) {
        object["directory"] = *entry.directory;
    }
    if (entry.host) {
        object["host"] = *entry.host;
    }
    return object;
}

json::JsonResult<HistoryEntry> historyEntryFromJson(const Json& value) {
    if (!value.is_object()) {
        return fail(JsonError{"a history entry is not an object"});
    }
    auto dateText = json::textField(value, "date");
    if (!dateText) {
        return fail(dateText.error());
    }
    std::optional<SystemTime> date;
    // The dot test comes before parsing, so seconds such as 00.5 are refused whatever parseIso8601
    // accepts. The date then stays empty and ends in the same error as text that does not parse.
    if (dateText->find('.') == std::string::npos) {
        date = parseIso8601(*dateText);
    }
    if (!date) {
        return fail(JsonError{"\"date\" is not an internet date-time: " + *dateText});
    }
    auto command = json::textField(value, "command");
    if (!command) {
        return fail(command.error());
    }
    auto source = json::textField(value, "source");
    if (!source) {
        return fail(source.error());
    }
    auto directory = optionalText(value, "directory");
    if (!directory) {
        return fail(directory.error());
    }
    auto host = optionalText(value, "host");
    if (!host) {
        return fail(host.error());
    }
    return HistoryEntry{*date, std::move(*command), std::move(*directory), std::move(*host),
                        std::move(*source)};
}

std::string historyLine(const HistoryEntry& entry) {
    return json::dump(toJson(entry));
}

json::JsonResult<HistoryEntry> historyEntryFromLine(std::string_view line) {
    auto parsed = json::parse(line);
    if (!parsed) {
        return fail(parsed.error());
    }
    return historyEntryFromJson(*parsed);
}

} // namespace ravlen

std::size_t std::hash<ravlen::HistoryEntry>::operator()(const ravlen::HistoryEntry& entry) const noexcept {
    const std::hash<std::string> text;
    // Equal entries must hash alike, so a field added to the struct can join this chain but must
    // not be hashed by anything equality ignores. An absent directory or host adds a fixed number
    // instead of a text hash, which keeps it apart from an empty string in the ordinary case.
    std::size_t hash = std::hash<long long>()(static_cast<long long>(entry.date.time_since_epoch().count()));
    hash = hash * 31 + text(entry.command);
    hash = hash * 31 + (entry.directory ? text(*entry.directory) : 0x9e37);
    hash = hash * 31 + (entry.host ? text(*entry.host) : 0x79b9);
    return hash * 31 + text(entry.source);
}
