/*
 * Converts snippets to and from JSON, singly and as lists. The list functions call the single ones
 * for each element, so both forms share one layout. Decoding stops at the first error and returns
 * it, without a partly filled snippet or list.
 */
#include "SessionStore/SnippetJson.h"

namespace ravlen {

using json::Json;
using json::JsonError;

Json toJson(const Snippet& snippet) {
    return Json{{"id", snippet.id.text()},
                {"name", snippet.name},
                {"template", snippet.templateText},
                {"note", snippet.note},
                {"isFavorite", snippet.isFavorite}};
}

// The five fields are fetched before the identifier is parsed, so a snippet with both a malformed
// identifier and a missing note reports the note. Other keys are not looked at.
json::JsonResult<Snippet> snippetFromJson(const Json& value) {
    if (!value.is_object()) {
        return fail(JsonError{"a snippet is not an object"});
    }
    auto idText = json::textField(value, "id");
    if (!idText) {
        return fail(idText.error());
    }
    auto name = json::textField(value, "name");
    if (!name) {
        return fail(name.error());
    }
    auto templateText = json::textField(value, "template");
    if (!templateText) {
        return fail(templateText.error());
    }
    auto note = json::textField(value, "note");
    if (!note) {
        return fail(note.error());
    }
    auto isFavorite = json::boolField(value, "isFavorite");
    if (!isFavorite) {
        return fail(isFavorite.error());
    }
    // Having text under "id" is not enough: it must also parse as a UUID, and the refused text is
    // quoted in the error.
    const std::optional<Uuid> id = Uuid::parse(*idText);
    if (!id) {
        return fail(JsonError{"\"id\" is not a UUID: " + *idText});
    }
    return Snippet{*id, std::move(*name), std::move(*templateText), std::move(*note), *isFavorite};
}

Json toJson(const std::vector<Snippet>& snippets) {
    // Starting from an explicit array makes an empty list come out as an array, which
    // snippetsFromJson requires.
    Json list = Json::array();
    for (const Snippet& snippet : snippets) {
        list.push_back(toJson(snippet));
    }
    return list;
}

json::JsonResult<std::vector<Snippet>> snippetsFromJson(const Json& value) {
    if (!value.is_array()) {
        return fail(JsonError{"the snippets are not a list"});
    }
    std::vector<Snippet> snippets;
    for (const Json& element : value) {
        auto snippet = snippetFromJson(element);
        if (!snippet) {
            // Snippets decoded so far are discarded with the local list.
            return fail(snippet.error());
        }
        snippets.push_back(std::move(snippet).value());
    }
    return snippets;
}

} // namespace ravlen
