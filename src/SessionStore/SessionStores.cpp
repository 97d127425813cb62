/*
 * Assembles the application's stores, giving each versioned one its file, its current version, its
 * migrations and a codec. A codec pairs a function that writes a value as JSON with one that reads
 * it back. Snapshot decoding reports its own error type, which is turned into a JSON error here so
 * that the stores see a single kind.
 */
#include "SessionStore/SessionStores.h"

#include "SessionStore/SnippetJson.h"

namespace ravlen {

using json::Json;
using json::JsonError;

namespace {

// Puts the location before the message: path "windows" and message "missing" give "windows:
// missing". With an empty path the message stands alone, without a stray colon.
JsonError asJsonError(const DecodingError& error) {
    return JsonError{error.codingPath.empty() ? error.message : error.codingPath + ": " + error.message};
}

JsonCodec<AppSettings> settingsCodec() {
    return {[](const AppSettings& value) { return value.toJson(); },
            [](const Json& value) { return AppSettings::fromJson(value); }};
}

json::JsonResult<WorkspaceSnapshot> decodeSnapshot(const Json& value) {
    auto snapshot = WorkspaceSnapshot::fromJson(value);
    if (!snapshot) {
        return fail(asJsonError(snapshot.error()));
    }
    return std::move(snapshot).value();
}

JsonCodec<WorkspaceSnapshot> snapshotCodec() {
    return {[](const WorkspaceSnapshot& value) { return value.toJson(); }, decodeSnapshot};
}

JsonCodec<std::vector<WorkspaceSnapshot>> snapshotListCodec() {
    return {[](const std::vector<WorkspaceSnapshot>& list) {
                Json array = Json::array();
                for (const WorkspaceSnapshot& snapshot : list) {
                    array.push_back(snapshot.toJson());
                }
                return array;
            },
            [](const Json& value) -> json::JsonResult<std::vector<WorkspaceSnapshot>> {
                // An empty list is valid and gives no workspaces; a value that is not an array is
                // an error.
                if (!value.is_array()) {
                    return fail(JsonError{"the saved workspaces are not a list"});
                }
                std::vector<WorkspaceSnapshot> list;
                for (std::size_t index = 0; index < value.size(); ++index) {
                    auto snapshot = WorkspaceSnapshot::fromJson(value[index]);
                    if (!snapshot) {
                        // One snapshot that does not decode fails the whole list, so a partial
                        // list is not returned as if complete. The index enters the error's path,
                        // for example [2] for the third snapshot.
                        return fail(
                            asJsonError(snapshot.error().nestedIn("[" + std::to_string(index) + "]")));
                    }
                    list.push_back(std::move(snapshot).value());
                }
                return list;
            }};
}

JsonCodec<std::vector<Snippet>> snippetListCodec() {
    return {[](const std::vector<Snippet>& list) { return toJson(list); }, snippetsFromJson};
}

} // namespace

// The number after each path is the version that store works with. When a stored shape changes,
// raise that number and add a step keyed by the version it starts from, as lastSession does: its
// entry for 1 turns a version 1 payload into version 2. The other stores are at version 1 and need
// no steps.
SessionStores::SessionStores(StoreLocations locations)
    : locations(locations), settings(locations.settings(), 1, {}, settingsCodec()),
      lastSession(locations.lastSession(), 2, {{1, wrapWindowsIntoSnapshot}}, snapshotCodec()),
      workspaces(locations.workspaces(), 1, {}, snapshotListCodec()),
      snippets(locations.snippets(), 1, {}, snippetListCodec()), history{locations.history(), 5000} {}

} // namespace ravlen
