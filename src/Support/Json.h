#pragma once
// Strict typed readers over nlohmann::json. Objects are written with sorted keys (nlohmann::json
// keeps object keys in a std::map), so written files are stable.

#include "Support/Result.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen::json {

using Json = nlohmann::json;

struct JsonError {
    std::string message;
    bool operator==(const JsonError&) const = default;
};

template <class T> using JsonResult = Result<T, JsonError>;

// Each reader accepts exactly its JSON type: an integer reader rejects 1.5 and "1", the bool reader
// rejects 0 and 1, a double reader accepts any number.
JsonResult<std::int64_t> toInt(const Json& value);
JsonResult<std::uint64_t> toUnsigned(const Json& value);
JsonResult<double> toDouble(const Json& value);
JsonResult<bool> toBool(const Json& value);
JsonResult<std::string> toText(const Json& value);

// A field of an object; "missing" is an error of its own wording.
JsonResult<std::int64_t> intField(const Json& object, std::string_view key);
JsonResult<std::uint64_t> unsignedField(const Json& object, std::string_view key);
JsonResult<double> doubleField(const Json& object, std::string_view key);
JsonResult<bool> boolField(const Json& object, std::string_view key);
JsonResult<std::string> textField(const Json& object, std::string_view key);

bool has(const Json& object, std::string_view key);

// A field that may be missing or null: absent then, an error only when present with the wrong type.
// `reader` is one of the readers above (toText, toBool, toInt ...).
template <class T, class Reader>
JsonResult<std::optional<T>> optionalField(const Json& object, std::string_view key, Reader reader) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return std::optional<T>();
    }
    auto value = reader(*found);
    if (!value) {
        return fail(JsonError{"\"" + std::string(key) + "\": " + value.error().message});
    }
    return std::optional<T>(static_cast<T>(*value));
}

// Parses text; syntax errors become a JsonError.
JsonResult<Json> parse(std::string_view text);

// Compact (indent < 0) or pretty text with sorted keys; invalid UTF-8 is replaced rather than thrown.
std::string dump(const Json& value, int indent = -1);

} // namespace ravlen::json
