#pragma once
// The JSON form of UUIDs and of pane, tab and window identifiers in the workspace records.

#include "Support/Identifiers.h"
#include "Support/Json.h"
#include "Support/Result.h"
#include "Support/Uuid.h"
#include "WorkspaceKit/DecodingError.h"

namespace ravlen {

// JSON: the bare 36-character UUID text, upper case when written; either case when read.
json::Json uuidToJson(const Uuid& uuid);
Result<Uuid, DecodingError> uuidFromJson(const json::Json& value);

template <class Tag> json::Json toJson(const Identifier<Tag>& identifier) {
    return uuidToJson(identifier.raw());
}

template <class Tag> Result<Identifier<Tag>, DecodingError> identifierFromJson(const json::Json& value) {
    auto uuid = uuidFromJson(value);
    if (!uuid) {
        return fail(uuid.error());
    }
    return Identifier<Tag>(*uuid);
}

} // namespace ravlen
