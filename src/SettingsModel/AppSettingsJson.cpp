// The settings record's JSON form. One list of (key, field) pairs drives both directions, so a field
// can never be written under one key and read under another.

#include "SettingsModel/AppSettings.h"

#include <type_traits>

namespace ravlen {

namespace {

// Settings is deduced as const for writing and mutable for reading, so one list serves both. A new
// field must be added here, or it is neither saved nor loaded. The keys are the stored format:
// after renaming one, the value under the old key is ignored and the field falls back to its
// default.
template <class Settings, class Visitor> void forEachField(Settings& settings, Visitor&& visit) {
    visit("appearance", settings.appearance);
    visit("darkThemeID", settings.darkThemeID);
    visit("lightThemeID", settings.lightThemeID);
    visit("accentOverride", settings.accentOverride);
    visit("fontName", settings.fontName);
    visit("fontSize", settings.fontSize);
    visit("cursorShape", settings.cursorShape);
    visit("cursorBlink", settings.cursorBlink);
    visit("backgroundOpacity", settings.backgroundOpacity);
    visit("backgroundBlur", settings.backgroundBlur);
    visit("showStatusBar", settings.showStatusBar);
    visit("showSidebar", settings.showSidebar);
    visit("showPaneHeaders", settings.showPaneHeaders);
    visit("chromeMaterial", settings.chromeMaterial);
    visit("useLiquidGlass", settings.useLiquidGlass);
    visit("density", settings.density);
    visit("motion", settings.motion);
    visit("dynamicAccent", settings.dynamicAccent);
    visit("ambientGradient", settings.ambientGradient);
    visit("completionFeedback", settings.completionFeedback);
    visit("toolbarItems", settings.toolbarItems);
    visit("scrollbackLines", settings.scrollbackLines);
    visit("optionAsMeta", settings.optionAsMeta);
    visit("mouseReporting", settings.mouseReporting);
    visit("bell", settings.bell);
    visit("useMetalRenderer", settings.useMetalRenderer);
    visit("shellPath", settings.shellPath);
    visit("loginShell", settings.loginShell);
    visit("startupDirectory", settings.startupDirectory);
    visit("newPaneInheritsDirectory", settings.newPaneInheritsDirectory);
    visit("startupCommand", settings.startupCommand);
    visit("pasteConfirmation", settings.pasteConfirmation);
    visit("clipboardWrite", settings.clipboardWrite);
    visit("clipboardRead", settings.clipboardRead);
    visit("confirmCloseRunning", settings.confirmCloseRunning);
    visit("confirmQuitRunning", settings.confirmQuitRunning);
    visit("recordHistory", settings.recordHistory);
    visit("privateMode", settings.privateMode);
    visit("restoreWorkspaceOnLaunch", settings.restoreWorkspaceOnLaunch);
    visit("notifyOnLongCommand", settings.notifyOnLongCommand);
    visit("longCommandSeconds", settings.longCommandSeconds);
    visit("newWindowScreen", settings.newWindowScreen);
    visit("quickTerminalEnabled", settings.quickTerminalEnabled);
    visit("quickTerminalShortcut", settings.quickTerminalShortcut);
    visit("quickTerminalHeightFraction", settings.quickTerminalHeightFraction);
    visit("assistantEnabled", settings.assistantEnabled);
    visit("assistantLocalOnly", settings.assistantLocalOnly);
    visit("assistantRedactSecrets", settings.assistantRedactSecrets);
    visit("assistantActiveProviderID", settings.assistantActiveProviderID);
    visit("keyBindings", settings.keyBindings);
}

// Reading one value: absent when it is not of the field's type.

std::optional<bool> readValue(const json::Json& value, const bool*) {
    // The pointer parameter is never read and callers pass null; its type alone selects the
    // overload. Pointers to different value types do not convert into each other, so a bool field
    // cannot end up in the double or integer reader.
    auto result = json::toBool(value);
    return result ? std::optional(*result) : std::nullopt;
}

std::optional<double> readValue(const json::Json& value, const double*) {
    auto result = json::toDouble(value);
    return result ? std::optional(*result) : std::nullopt;
}

// Ranges are not checked here. A scrollbackLines of -5 is read as it stands, and sanitize raises
// it to 0 once the fields are in.
std::optional<std::int64_t> readValue(const json::Json& value, const std::int64_t*) {
    auto result = json::toInt(value);
    return result ? std::optional(*result) : std::nullopt;
}

std::optional<std::string> readValue(const json::Json& value, const std::string*) {
    auto result = json::toText(value);
    return result ? std::optional(std::move(*result)) : std::nullopt;
}

// Covers the enumerations with one template. Text that matches no case gives nothing, so a value
// this build does not know leaves the field at its default.
template <TextEnumeration E> std::optional<E> readValue(const json::Json& value, const E*) {
    auto text = json::toText(value);
    return text ? caseFromText<E>(*text) : std::nullopt;
}

// The color's own reader decides which forms are valid; its error message is dropped, since a bad
// field is not reported.
std::optional<RGBColor> readValue(const json::Json& value, const RGBColor*) {
    auto result = RGBColor::fromJson(value);
    return result ? std::optional(*result) : std::nullopt;
}

std::optional<KeyChord> readValue(const json::Json& value, const KeyChord*) {
    auto result = KeyChord::fromJson(value);
    return result ? std::optional(std::move(*result)) : std::nullopt;
}

// Lists and maps keep their readable entries and drop the others: settings are saved again on every
// change, so discarding a whole list for one bad entry would lose the user's other entries for good.
std::optional<std::vector<std::string>> readValue(const json::Json& value, const std::vector<std::string>*) {
    // Not a list means unreadable, which keeps the default items. An empty list is a valid value
    // and stays empty, so a user who removed every item does not get the defaults back.
    if (!value.is_array()) {
        return std::nullopt;
    }
    std::vector<std::string> items;
    for (const json::Json& element : value) {
        // Entries keep their order. Duplicates and surplus entries pass here and are cut by
        // sanitize.
        if (auto text = json::toText(element)) {
            items.push_back(std::move(*text));
        }
    }
    return items;
}

std::optional<std::map<std::string, KeyChord>> readValue(const json::Json& value,
                                                         const std::map<std::string, KeyChord>*) {
    // As with lists, an empty object is a valid value: no bindings at all.
    if (!value.is_object()) {
        return std::nullopt;
    }
    std::map<std::string, KeyChord> bindings;
    for (const auto& [action, chordValue] : value.items()) {
        // Only the chord is checked, not the action name, so a binding for an unknown action
        // survives the next save. A bad chord drops just its own action, which then keeps its
        // default shortcut.
        if (auto chord = KeyChord::fromJson(chordValue)) {
            bindings.emplace(action, std::move(*chord));
        }
    }
    return bindings;
}

// Leaves the field untouched when the key is missing, null or unreadable, so the caller must pass
// one that already holds its default. Overloads of readValue for built-in and standard types have
// to be declared above this template, or the call inside will not find them.
template <class T> void readField(const json::Json& object, std::string_view key, T& field) {
    auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return;
    }
    if (auto value = readValue(*found, static_cast<const T*>(nullptr))) {
        field = std::move(*value);
    }
}

// A field that may be absent is absent when missing, null or unreadable.
template <class T> void readField(const json::Json& object, std::string_view key, std::optional<T>& field) {
    // Cleared first, so that no earlier value outlives a missing or unreadable key. Overload
    // resolution prefers this version for optional fields because it is the more specialized one.
    field.reset();
    auto found = object.find(key);
    if (found != object.end() && !found->is_null()) {
        field = readValue(*found, static_cast<const T*>(nullptr));
    }
}

// Writing one value.

template <class T> json::Json writeValue(const T& value) {
    // The branch is chosen at compile time, so each type needs only the conversion its own branch
    // uses. A new field type with neither a branch here nor a conversion to Json will not compile.
    if constexpr (TextEnumeration<T>) {
        return std::string(caseText(value));
    } else if constexpr (std::is_same_v<T, RGBColor> || std::is_same_v<T, KeyChord>) {
        return value.toJson();
    } else if constexpr (std::is_same_v<T, std::map<std::string, KeyChord>>) {
        // Starts as an object so that an empty map is written as {} and not as null, which reading
        // would take for a missing field.
        json::Json bindings = json::Json::object();
        for (const auto& [action, chord] : value) {
            bindings[action] = chord.toJson();
        }
        return bindings;
    } else {
        return value;
    }
}

template <class T> void writeField(json::Json& object, std::string_view key, const T& field) {
    object[std::string(key)] = writeValue(field);
}

template <class T> void writeField(json::Json& object, std::string_view key, const std::optional<T>& field) {
    // No key is written for an absent value, and readField turns a missing key back into an absent
    // one, so the round trip is exact.
    if (field) {
        object[std::string(key)] = writeValue(*field);
    }
}

} // namespace

json::JsonResult<AppSettings> AppSettings::fromJson(const json::Json& value) {
    if (!value.is_object()) {
        return fail(json::JsonError{std::string("Expected to decode the settings as an object but found ") +
                                    value.type_name() + " instead."});
    }
    // Starts from the defaults, which is what every field missing from the object keeps; an empty
    // object therefore gives the default settings.
    AppSettings settings;
    forEachField(settings, [&value](std::string_view key, auto& field) { readField(value, key, field); });
    // Has to come last, since it corrects the values just read.
    settings.sanitize();
    return settings;
}

json::Json AppSettings::toJson() const {
    json::Json object = json::Json::object();
    // Values are written without sanitizing: a fontSize of 100 set in memory is saved as 100 and
    // comes back as 72.
    forEachField(*this,
                 [&object](std::string_view key, const auto& field) { writeField(object, key, field); });
    return object;
}

} // namespace ravlen
