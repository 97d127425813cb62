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

Result<std::string, DecodingError> caseKey(const Json& object, std::initializer_list<std::string_view> cases) {
    if (!object.is_object()) {
        return fail(typeMismatch("an object"));
    }
    std::optional<std::string> found;
    int count = 0;
    for (std::string_view name : cases) {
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

Result<std::string, DecodingError> requiredText(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return fail(missingKey(key));
    }
    if (!value->is_string()) {
        return fail(typeMismatch("a string").nestedIn(key));
    }
    return value->get<std::string>();
}

Result<bool, DecodingError> requiredBool(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return fail(missingKey(key));
    }
    if (!value->is_boolean()) {
        return fail(typeMismatch("a Boolean").nestedIn(key));
    }
    return value->get<bool>();
}

Result<std::optional<std::string>, DecodingError> optionalText(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return std::optional<std::string>();
    }
    if (!value->is_string()) {
        return fail(typeMismatch("a string").nestedIn(key));
    }
    return std::optional<std::string>(value->get<std::string>());
}

} // namespace ravlen::json_reading
