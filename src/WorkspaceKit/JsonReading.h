#pragma once
// Small helpers for the workspace records' JSON readers: required and optional keys, the one-key
// objects of enumerations with payloads, and errors that carry where in the document they arose.

#include "Support/Json.h"
#include "Support/Result.h"
#include "WorkspaceKit/DecodingError.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen::json_reading {

using json::Json;

// The value under `key`; an absent key and a null value are both "missing".
const Json* present(const Json& object, std::string_view key);

DecodingError missingKey(std::string_view key);
DecodingError typeMismatch(std::string_view expected);

// The one key of `object` that names a case; fails with the design's own sentence unless exactly
// one of `cases` is present. Keys that name no case are ignored.
Result<std::string, DecodingError> caseKey(const Json& object, std::initializer_list<std::string_view> cases);

// Typed readers of a required key; the error names the key.
Result<std::string, DecodingError> requiredText(const Json& object, std::string_view key);
Result<bool, DecodingError> requiredBool(const Json& object, std::string_view key);
Result<std::optional<std::string>, DecodingError> optionalText(const Json& object, std::string_view key);

} // namespace ravlen::json_reading
