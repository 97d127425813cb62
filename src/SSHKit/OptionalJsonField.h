#pragma once
// Reading a field that may be missing or null from a JSON object: absent then, an error only
// when it is there with the wrong type.

#include "Support/Json.h"

#include <optional>
#include <string>

namespace ravlen::json {

template <class T, class Reader>
JsonResult<std::optional<T>> optionalField(const Json& object, const char* key, Reader reader) {
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::optional<T>();
    auto value = reader(*found);
    if (!value)
        return fail(JsonError{std::string("\"") + key + "\": " + value.error().message});
    return std::optional<T>(static_cast<T>(*value));
}

} // namespace ravlen::json
