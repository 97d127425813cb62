// The stored forms of the workspace records. Writing leaves absent optional fields out (never
// null); reading treats an absent key and null alike, ignores keys it does not know, and fails the
// whole document on the first required key that is missing or malformed.

#include "WorkspaceKit/JsonReading.h"
#include "WorkspaceKit/WorkspaceSnapshot.h"

#include <cmath>
#include <limits>

namespace ravlen {

using namespace json_reading;
using json::Json;

namespace {

std::string indexed(std::size_t index) { return "[" + std::to_string(index) + "]"; }

// Reads a required key with `reader`, naming the key in the error.
template <class Reader>
auto required(const Json& object, std::string_view key, Reader reader) -> decltype(reader(object)) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return fail(missingKey(key));
    }
    auto result = reader(*value);
    if (!result) {
        return fail(result.error().nestedIn(key));
    }
    return result;
}

// Reads an optional key with `reader`: absent or null gives no value.
template <class Reader>
auto optional(const Json& object, std::string_view key, Reader reader)
    -> Result<std::optional<std::decay_t<decltype(*reader(object))>>, DecodingError> {
    using Value = std::decay_t<decltype(*reader(object))>;
    const Json* value = present(object, key);
    if (value == nullptr) {
        return std::optional<Value>();
    }
    auto result = reader(*value);
    if (!result) {
        return fail(result.error().nestedIn(key));
    }
    return std::optional<Value>(std::move(*result));
}

template <class Reader>
auto list(const Json& value, Reader reader) -> Result<std::vector<std::decay_t<decltype(*reader(value))>>, DecodingError> {
    using Element = std::decay_t<decltype(*reader(value))>;
    if (!value.is_array()) {
        return fail(typeMismatch("an array"));
    }
    std::vector<Element> elements;
    for (std::size_t index = 0; index < value.size(); ++index) {
        auto element = reader(value[index]);
        if (!element) {
            return fail(element.error().nestedIn(indexed(index)));
        }
        elements.push_back(std::move(*element));
    }
    return elements;
}

// A whole number within [low, high]; a number written with a fraction part of zero still counts.
template <class Integer> Result<Integer, DecodingError> wholeNumber(const Json& value) {
    constexpr auto low = std::numeric_limits<Integer>::min();
    constexpr auto high = std::numeric_limits<Integer>::max();
    const DecodingError outOfRange{"", "Number does not fit the expected whole-number type."};
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > std::uint64_t(high)) {
            return fail(outOfRange);
        }
        return Integer(number);
    }
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number < 0 && low == 0) {
            return fail(outOfRange);
        }
        if (number >= 0 && std::uint64_t(number) > std::uint64_t(high)) {
            return fail(outOfRange);
        }
        return Integer(number);
    }
    if (value.is_number_float()) {
        const double number = value.get<double>();
        // 2^63 and 2^64 are exact doubles: comparing against them avoids the rounding of high + 1.
        const double limit = std::is_signed_v<Integer> ? 9223372036854775808.0 : double(high) + 1;
        if (number != std::trunc(number) || number < double(low) || number >= limit) {
            return fail(outOfRange);
        }
        return Integer(number);
    }
    return fail(typeMismatch("a number"));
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

void putOptionalText(Json& object, const char* key, const std::optional<std::string>& value) {
    if (value) {
        object[key] = *value;
    }
}

} // namespace

json::Json rectToJson(const Rect& rect) {
    return Json::array({Json::array({rect.x, rect.y}), Json::array({rect.width, rect.height})});
}

Result<Rect, DecodingError> rectFromJson(const Json& value) {
    auto pairs = list(value, [](const Json& pair) { return list(pair, number); });
    if (!pairs) {
        return fail(pairs.error());
    }
    if (pairs->size() != 2 || (*pairs)[0].size() != 2 || (*pairs)[1].size() != 2) {
        return fail(DecodingError{"", "Expected a rectangle as [[x, y], [width, height]]."});
    }
    return Rect{(*pairs)[0][0], (*pairs)[0][1], (*pairs)[1][0], (*pairs)[1][1]};
}

Json SessionKind::toJson() const {
    return std::visit(
        [](const auto& kind) -> Json {
            using Kind = std::decay_t<decltype(kind)>;
            if constexpr (std::is_same_v<Kind, LocalShell>) {
                Json payload = Json::object();
                putOptionalText(payload, "path", kind.path);
                return Json{{"localShell", payload}};
            } else if constexpr (std::is_same_v<Kind, Ssh>) {
                return Json{{"ssh", Json{{"hostAlias", kind.hostAlias}}}};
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
    const Json& payload = value.at(*which);
    auto read = [&]() -> Result<SessionKind, DecodingError> {
        if (!payload.is_object()) {
            return fail(typeMismatch("an object"));
        }
        if (*which == "localShell") {
            auto path = optionalText(payload, "path");
            if (!path) {
                return fail(path.error());
            }
            return localShell(*path);
        }
        auto field = requiredText(payload, *which == "ssh" ? "hostAlias" : "line");
        if (!field) {
            return fail(field.error());
        }
        return *which == "ssh" ? ssh(*field) : command(*field);
    };
    auto kind = read();
    if (!kind) {
        return fail(kind.error().nestedIn(*which));
    }
    return kind;
}

Json PaneDescriptor::toJson() const {
    Json object{{"id", ravlen::toJson(id)}, {"kind", kind.toJson()}, {"receivesBroadcast", receivesBroadcast}};
    putOptionalText(object, "customTitle", customTitle);
    putOptionalText(object, "workingDirectory", workingDirectory);
    putOptionalText(object, "role", role);
    return object;
}

Result<PaneDescriptor, DecodingError> PaneDescriptor::fromJson(const Json& value) {
    if (!value.is_object()) {
        return fail(typeMismatch("an object"));
    }
    PaneDescriptor pane;
    auto id = required(value, "id", identifierFromJson<PaneTag>);
    if (!id) {
        return fail(id.error());
    }
    pane.id = *id;
    auto kind = optional(value, "kind", SessionKind::fromJson);
    if (!kind) {
        return fail(kind.error());
    }
    pane.kind = kind->value_or(SessionKind::localShell());
    for (auto [key, field] : {std::pair{"customTitle", &pane.customTitle},
                              std::pair{"workingDirectory", &pane.workingDirectory}, std::pair{"role", &pane.role}}) {
        auto read = optionalText(value, key);
        if (!read) {
            return fail(read.error());
        }
        *field = *read;
    }
    auto broadcast = optional(value, "receivesBroadcast", boolean);
    if (!broadcast) {
        return fail(broadcast.error());
    }
    pane.receivesBroadcast = broadcast->value_or(false);
    return pane;
}

Json TabModel::toJson() const {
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
    if (!value.is_object()) {
        return fail(typeMismatch("an object"));
    }
    // Stored exactly as read: no focus default and no repair here; the loader repairs afterwards.
    TabModel tab;
    auto id = required(value, "id", identifierFromJson<TabTag>);
    if (!id) {
        return fail(id.error());
    }
    tab.id = *id;
    auto title = optionalText(value, "customTitle");
    if (!title) {
        return fail(title.error());
    }
    tab.customTitle = *title;
    auto layout = required(value, "layout", LayoutNode::fromJson);
    if (!layout) {
        return fail(layout.error());
    }
    tab.layout = std::move(*layout);
    auto panes = required(value, "panes", [](const Json& array) { return list(array, PaneDescriptor::fromJson); });
    if (!panes) {
        return fail(panes.error());
    }
    tab.panes = std::move(*panes);
    auto focused = optional(value, "focusedPane", identifierFromJson<PaneTag>);
    if (!focused) {
        return fail(focused.error());
    }
    tab.focusedPane = *focused;
    auto zoomed = optional(value, "zoomedPane", identifierFromJson<PaneTag>);
    if (!zoomed) {
        return fail(zoomed.error());
    }
    tab.zoomedPane = *zoomed;
    return tab;
}

Json ScreenReference::toJson() const {
    return Json{{"displayID", displayID}, {"name", name}, {"frame", rectToJson(frame)}, {"isMain", isMain}};
}

Result<ScreenReference, DecodingError> ScreenReference::fromJson(const Json& value) {
    if (!value.is_object()) {
        return fail(typeMismatch("an object"));
    }
    auto displayID = required(value, "displayID", wholeNumber<std::uint32_t>);
    if (!displayID) {
        return fail(displayID.error());
    }
    auto name = required(value, "name", text);
    if (!name) {
        return fail(name.error());
    }
    auto frame = required(value, "frame", rectFromJson);
    if (!frame) {
        return fail(frame.error());
    }
    auto isMain = required(value, "isMain", boolean);
    if (!isMain) {
        return fail(isMain.error());
    }
    return ScreenReference{*displayID, *name, *frame, *isMain};
}

Json WindowModel::toJson() const {
    Json tabList = Json::array();
    for (const TabModel& tab : tabs) {
        tabList.push_back(tab.toJson());
    }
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
    if (!value.is_object()) {
        return fail(typeMismatch("an object"));
    }
    // No selection default here: a window read without "selectedTab" keeps none.
    WindowModel window;
    auto id = required(value, "id", identifierFromJson<WindowTag>);
    if (!id) {
        return fail(id.error());
    }
    window.id = *id;
    auto tabs = required(value, "tabs", [](const Json& array) { return list(array, TabModel::fromJson); });
    if (!tabs) {
        return fail(tabs.error());
    }
    window.tabs = std::move(*tabs);
    auto selected = optional(value, "selectedTab", identifierFromJson<TabTag>);
    if (!selected) {
        return fail(selected.error());
    }
    window.selectedTab = *selected;
    auto frame = optional(value, "frame", rectFromJson);
    if (!frame) {
        return fail(frame.error());
    }
    window.frame = *frame;
    auto screen = optional(value, "screen", ScreenReference::fromJson);
    if (!screen) {
        return fail(screen.error());
    }
    window.screen = *screen;
    auto fullScreen = required(value, "isFullScreen", boolean);
    if (!fullScreen) {
        return fail(fullScreen.error());
    }
    window.isFullScreen = *fullScreen;
    auto slot = optional(value, "screenSlot", wholeNumber<std::int64_t>);
    if (!slot) {
        return fail(slot.error());
    }
    window.screenSlot = *slot;
    return window;
}

Json WorkspaceSnapshot::toJson() const {
    Json windowList = Json::array();
    for (const WindowModel& window : windows) {
        windowList.push_back(window.toJson());
    }
    return Json{{"id", uuidToJson(id)}, {"name", name}, {"windows", std::move(windowList)},
                {"savedAt", formatIso8601(savedAt)}};
}

Result<WorkspaceSnapshot, DecodingError> WorkspaceSnapshot::fromJson(const Json& value) {
    if (!value.is_object()) {
        return fail(typeMismatch("an object"));
    }
    WorkspaceSnapshot snapshot;
    auto id = required(value, "id", uuidFromJson);
    if (!id) {
        return fail(id.error());
    }
    snapshot.id = *id;
    auto name = required(value, "name", text);
    if (!name) {
        return fail(name.error());
    }
    snapshot.name = *name;
    auto windows = required(value, "windows", [](const Json& array) { return list(array, WindowModel::fromJson); });
    if (!windows) {
        return fail(windows.error());
    }
    snapshot.windows = std::move(*windows);
    auto savedAt = required(value, "savedAt", date);
    if (!savedAt) {
        return fail(savedAt.error());
    }
    snapshot.savedAt = *savedAt;
    return snapshot;
}

} // namespace ravlen
