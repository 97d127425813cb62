/*
 * Converts UUIDs to and from JSON strings; a wrong JSON type and unparsable text give different
 * messages, both with an empty path for enclosing readers to extend.
 */
#include "WorkspaceKit/IdentifierJson.h"

namespace ravlen {

json::Json uuidToJson(const Uuid& uuid) {
    return uuid.text();
}

Result<Uuid, DecodingError> uuidFromJson(const json::Json& value) {
    if (!value.is_string()) {
        return fail(DecodingError{"", "Expected a UUID string."});
    }
    auto uuid = Uuid::parse(value.get_ref<const std::string&>());
    if (!uuid) {
        return fail(DecodingError{"", "Attempted to decode UUID from invalid UUID string."});
    }
    return *uuid;
}

} // namespace ravlen
