/*
 * Turns JSON values into typed results and reports a wrong type as an error instead of converting
 * the value. The scalar readers and the case lookup leave the error path empty, because only the
 * enclosing list or field reader knows the index or key and adds it. A missing key is the
 * exception: its error names the key itself, since the field reader stores it as it is.
 */
#include "WorkspaceKit/JsonReading.h"

namespace ravlen::json_reading {

const Json* present(const Json& object, std::string_view key) {
    if (!object.is_object()) {
        return nullptr;
    }
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

DecodingError missingKey(std::string_view key) {
    return DecodingError{std::string(key), "No value associated with key \"" + std::string(key) + "\"."};
}

DecodingError typeMismatch(std::string_view expected) {
    return DecodingError{"", "Expected to decode " + std::string(expected) + " but found another type."};
}

Result<std::string, DecodingError> caseKey(const Json& object,
                                           std::initializer_list<std::string_view> cases) {
    if (!object.is_object()) {
        return fail(typeMismatch("an object"));
    }
    std::optional<std::string> found;
    int count = 0;
    for (std::string_view name : cases) {
        // A key with a null value counts here, unlike in `present`. Two matching keys bring the
        // count to 2 and none leaves it at 0; both fail.
        if (object.contains(name)) {
            found = std::string(name);
            ++count;
        }
    }
    if (count != 1) {
        return fail(DecodingError{"", std::string(invalidCaseKeyCountMessage)});
    }
    return *found;
}

Result<std::string, DecodingError> text(const Json& value) {
    if (!value.is_string()) {
        return fail(typeMismatch("a string"));
    }
    return value.get<std::string>();
}

Result<bool, DecodingError> boolean(const Json& value) {
    if (!value.is_boolean()) {
        return fail(typeMismatch("a Boolean"));
    }
    return value.get<bool>();
}

Result<double, DecodingError> number(const Json& value) {
    if (!value.is_number()) {
        return fail(typeMismatch("a number"));
    }
    return value.get<double>();
}

} // namespace ravlen::json_reading
