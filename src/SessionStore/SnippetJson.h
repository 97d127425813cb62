#pragma once
// Snippets in JSON: {"id", "name", "template", "note", "isFavorite"}, every key required.

#include "SessionStore/Snippet.h"
#include "Support/Json.h"

#include <vector>

namespace ravlen {

json::Json toJson(const Snippet& snippet);
json::JsonResult<Snippet> snippetFromJson(const json::Json& value);

json::Json toJson(const std::vector<Snippet>& snippets);
// One snippet that does not decode makes the whole list unreadable.
json::JsonResult<std::vector<Snippet>> snippetsFromJson(const json::Json& value);

} // namespace ravlen
