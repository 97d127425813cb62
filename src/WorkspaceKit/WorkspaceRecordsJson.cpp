// The stored forms of the workspace records. Writing leaves absent optional fields out (never
// null); reading treats an absent key and null alike, ignores keys it does not know, and fails the
// whole document on the first required key that is missing or malformed.

#include "WorkspaceKit/IdentifierJson.h"
#include "WorkspaceKit/JsonReading.h"
#include "WorkspaceKit/WorkspaceSnapshot.h"

namespace ravlen {

using namespace json_reading;
using json::Json;

namespace {

// Reads the text that formatIso8601 writes for "savedAt". A value that is not a string and a
// string that does not parse fail with different messages.
Result<SystemTime, DecodingError> date(const Json& value) {
    if (!value.is_string()) {
        return fail(typeMismatch("a date string"));
    }
    auto time = parseIso8601(value.get_ref<const std::string&>());
    if (!time) {
        return fail(DecodingError{"", "Expected date string to be ISO8601-formatted."});
    }
    return *time;
}

// An empty string is still written; only an absent value leaves the key out.
void putOptionalText(Json& object, const char* key, const std::optional<std::string>& value) {
    if (value) {
        object[key] = *value;
    }
}

} // namespace

// The origin comes first and the size second: x 10, y 20, width 800 and height 600 give [[10, 20],
// [800, 600]]. rectFromJson relies on the same order.
json::Json rectToJson(const Rect& rect) {
    return Json::array({Json::array({rect.x, rect.y}), Json::array({rect.width, rect.height})});
}

Result<Rect, DecodingError> rectFromJson(const Json& value) {
    auto pairs = list(value, listOf(number));
    if (!pairs) {
        return fail(pairs.error());
    }
    // The sizes are checked before the indexing below, and the outer one first because the other
    // two tests index into it. [[1, 2, 3], [4, 5]] passes the first test and fails the second.
    if (pairs->size() != 2 || (*pairs)[0].size() != 2 || (*pairs)[1].size() != 2) {
        return fail(DecodingError{"", "Expected a rectangle as [[x, y], [width, height]]."});
    }
    return Rect{(*pairs)[0][0], (*pairs)[0][1], (*pairs)[1][0], (*pairs)[1][1]};
}

// Writes an object with a single key that names the alternative and holds its fields. A local
// shell without a path becomes {"localShell": {}}, so the kind is still known when there is
// nothing else to store.
Json SessionKind::toJson() const {
    return std::visit(
        [](const auto& kind) -> Json {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, LocalShell>) {
                Json payload = Json::object();
                putOptionalText(payload, "path", kind.path);
                return Json{{"localShell", payload}};
            } else if constexpr (std::is_same_v<Kind, Ssh>) {
                Json payload{{"hostAlias", kind.hostAlias}};
                if (kind.hostID)
                    payload["hostID"] = uuidToJson(*kind.hostID);
                return Json{{"ssh", payload}};
            } else {
                return Json{{"command", Json{{"line", kind.line}}}};
            }
        },
        value);
}

Result<SessionKind, DecodingError> SessionKind::fromJson(const Json& value) {
    auto which = caseKey(value, {"localShell", "ssh", "command"});
    if (!which) {
        return fail(which.error());
    }
    // The reader works on the payload under the case key. Its field errors are not looked at until
    // finish below, so a branch runs to its end even after a field has failed.
    FieldReader payload(value.at(*which));
    SessionKind kind;
    if (*which == "localShell") {
        LocalShell shell;
        payload.optional("path", text, shell.path);
        kind.value = std::move(shell);
    } else if (*which == "ssh") {
        Ssh ssh;
        payload.required("hostAlias", text, ssh.hostAlias);
        // The host identifier is read by hand so that one uuidFromJson rejects is dropped and the
        // alias still loads. A payload that is not an object also gets this far, and then the
        // identifier is skipped.
        const Json& fields = value.at(*which);
        if (fields.is_object() && fields.contains("hostID")) {
            if (auto id = uuidFromJson(fields.at("hostID")))
                ssh.hostID = *id;
        }
        kind.value = std::move(ssh);
    } else {
        Command command;
        payload.required("line", text, command.line);
        kind.value = std::move(command);
    }
    auto result = payload.finish(std::move(kind));
    if (!result) {
        // The reader started inside the payload, so the case key is added to the error here.
        return fail(result.error().nestedIn(*which));
    }
    return result;
}

Json PaneDescriptor::toJson() const {
    // receivesBroadcast is written even when false, though fromJson below would take its absence
    // as false.
    Json object{
        {"id", ravlen::toJson(id)}, {"kind", kind.toJson()}, {"receivesBroadcast", receivesBroadcast}};
    putOptionalText(object, "customTitle", customTitle);
    putOptionalText(object, "workingDirectory", workingDirectory);
    putOptionalText(object, "role", role);
    return object;
}

Result<PaneDescriptor, DecodingError> PaneDescriptor::fromJson(const Json& value) {
    // Absent or null, "kind" stays a local shell without a path and "receivesBroadcast" false.
    PaneDescriptor pane;
    FieldReader fields(value);
    fields.required("id", identifierFromJson<PaneTag>, pane.id)
        .optional("kind", SessionKind::fromJson, pane.kind)
        .optional("customTitle", text, pane.customTitle)
        .optional("workingDirectory", text, pane.workingDirectory)
        .optional("role", text, pane.role)
        .optional("receivesBroadcast", boolean, pane.receivesBroadcast);
    return fields.finish(std::move(pane));
}

Json TabModel::toJson() const {
    // Json::array() makes a tab without panes store [], where a default Json would store null;
    // fromJson needs a list under "panes".
    Json descriptors = Json::array();
    for (const PaneDescriptor& pane : panes) {
        descriptors.push_back(pane.toJson());
    }
    Json object{{"id", ravlen::toJson(id)}, {"layout", layout.toJson()}, {"panes", std::move(descriptors)}};
    putOptionalText(object, "customTitle", customTitle);
    if (focusedPane) {
        object["focusedPane"] = ravlen::toJson(*focusedPane);
    }
    if (zoomedPane) {
        object["zoomedPane"] = ravlen::toJson(*zoomedPane);
    }
    return object;
}

Result<TabModel, DecodingError> TabModel::fromJson(const Json& value) {
    // Stored exactly as read: no focus default and no repair here; the loader repairs afterwards.
    TabModel tab;
    FieldReader fields(value);
    // The layout and the descriptors are read independently, so they can disagree about which
    // panes exist until repair has run.
    fields.required("id", identifierFromJson<TabTag>, tab.id)
        .optional("customTitle", text, tab.customTitle)
        .required("layout", LayoutNode::fromJson, tab.layout)
        .required("panes", listOf(PaneDescriptor::fromJson), tab.panes)
        .optional("focusedPane", identifierFromJson<PaneTag>, tab.focusedPane)
        .optional("zoomedPane", identifierFromJson<PaneTag>, tab.zoomedPane);
    return fields.finish(std::move(tab));
}

Json ScreenReference::toJson() const {
    // All four fields are written because fromJson below requires all four.
    return Json{{"displayID", displayID}, {"name", name}, {"frame", rectToJson(frame)}, {"isMain", isMain}};
}

Result<ScreenReference, DecodingError> ScreenReference::fromJson(const Json& value) {
    ScreenReference screen;
    FieldReader fields(value);
    fields.required("displayID", wholeNumber<std::uint32_t>, screen.displayID)
        .required("name", text, screen.name)
        .required("frame", rectFromJson, screen.frame)
        .required("isMain", boolean, screen.isMain);
    return fields.finish(std::move(screen));
}

Json WindowModel::toJson() const {
    Json tabList = Json::array();
    for (const TabModel& tab : tabs) {
        tabList.push_back(tab.toJson());
    }
    // The identifier, the tabs and the full-screen flag are written in all cases because fromJson
    // requires them; the rest appear only when set.
    Json object{{"id", ravlen::toJson(id)}, {"tabs", std::move(tabList)}, {"isFullScreen", isFullScreen}};
    if (selectedTab) {
        object["selectedTab"] = ravlen::toJson(*selectedTab);
    }
    if (frame) {
        object["frame"] = rectToJson(*frame);
    }
    if (screen) {
        object["screen"] = screen->toJson();
    }
    if (screenSlot) {
        object["screenSlot"] = *screenSlot;
    }
    return object;
}

Result<WindowModel, DecodingError> WindowModel::fromJson(const Json& value) {
    // No selection default here: a window read without "selectedTab" keeps none.
    WindowModel window;
    FieldReader fields(value);
    // "isFullScreen" is required although the struct has a default for it, so a window stored
    // without it is rejected.
    fields.required("id", identifierFromJson<WindowTag>, window.id)
        .required("tabs", listOf(TabModel::fromJson), window.tabs)
        .optional("selectedTab", identifierFromJson<TabTag>, window.selectedTab)
        .optional("frame", rectFromJson, window.frame)
        .optional("screen", ScreenReference::fromJson, window.screen)
        .required("isFullScreen", boolean, window.isFullScreen)
        .optional("screenSlot", wholeNumber<std::int64_t>, window.screenSlot);
    return fields.finish(std::move(window));
}

Json WorkspaceSnapshot::toJson() const {
    Json windowList = Json::array();
    for (const WindowModel& window : windows) {
        windowList.push_back(window.toJson());
    }
    // The stored time has whole seconds, so a savedAt with a fraction would not compare equal to
    // the original after a round trip.
    return Json{{"id", uuidToJson(id)},
                {"name", name},
                {"windows", std::move(windowList)},
                {"savedAt", formatIso8601(savedAt)}};
}

Result<WorkspaceSnapshot, DecodingError> WorkspaceSnapshot::fromJson(const Json& value) {
    WorkspaceSnapshot snapshot;
    FieldReader fields(value);
    // Errors travel up from the nested readers: one pane without an "id" makes its tab, its window
    // and then the whole snapshot fail.
    fields.required("id", uuidFromJson, snapshot.id)
        .required("name", text, snapshot.name)
        .required("windows", listOf(WindowModel::fromJson), snapshot.windows)
        .required("savedAt", date, snapshot.savedAt);
    return fields.finish(std::move(snapshot));
}

} // namespace ravlen
