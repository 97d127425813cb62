/*
 * Holds the parts of the settings pages that need no widgets: how a stepper moves, how numbers are
 * written, and which choices a setting offers under which names. The functions change no settings;
 * they turn the values they are given into a result. The fixed choices are tables that pair a
 * label with the value to store, while the themes are picked from the catalogue on each call.
 */
#include "SettingsWindow/SettingRules.h"

#include <algorithm>
#include <cmath>

namespace ravlen::SettingRules {

// Gives the next value, or nothing when the limit in that direction is already reached. With a
// step of 4 and a range of 8 to 12, going up from 10 gives 14, cut to 12; going up again gives
// nothing. A value outside the range is brought back by a step towards it: 20 going down becomes
// 16, then 12. The minimum must not exceed the maximum.
std::optional<std::int64_t> stepped(std::int64_t value, bool up, const StepRange& range) {
    if (up ? value >= range.maximum : value <= range.minimum)
        return std::nullopt;
    const std::int64_t moved = up ? value + range.step : value - range.step;
    return std::clamp(moved, range.minimum, range.maximum);
}

long long wholePart(double value) {
    // Products like 0.57 * 100 land a few units in the last place below the whole number they stand
    // for; truncating them as they are would show one less than the user's value.
    const double nearest = std::round(value);
    // The tolerance grows with the value, as rounding errors do, and is at least 1e-9. So
    // 56.99999999999999 counts as 57, while 14.5 is too far from 15 and is cut to 14. Negative
    // values are cut towards zero.
    const double tolerance = 1e-9 * std::max(1.0, std::abs(value));
    return static_cast<long long>(std::abs(value - nearest) <= tolerance ? nearest : std::trunc(value));
}

// Fractions are cut and not rounded: 12.9 is shown as "12 pt".
std::string fontSizeText(double points) {
    return std::to_string(wholePart(points)) + " pt";
}

// Takes a fraction and shows a percentage: 0.57 gives "57%" and 0.855 gives "85%".
std::string opacityText(double opacity) {
    return std::to_string(wholePart(opacity * 100)) + "%";
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. The other functions here that return a reference work the same way.
const std::vector<Option<NewWindowScreen>>& newWindowScreenOptions() {
    static const std::vector<Option<NewWindowScreen>> options = {
        {"The display of the active window", NewWindowScreen::active},
        {"The main display", NewWindowScreen::main},
        {"The display under the pointer", NewWindowScreen::pointer},
    };
    return options;
}

const std::vector<Option<BellMode>>& bellOptions() {
    static const std::vector<Option<BellMode>> options = {
        {"Off", BellMode::off},
        {"Sound", BellMode::sound},
        {"Visual", BellMode::visual},
        {"Both", BellMode::both},
    };
    return options;
}

const std::vector<Option<PasteConfirmation>>& pasteConfirmationOptions() {
    static const std::vector<Option<PasteConfirmation>> options = {
        {"Never", PasteConfirmation::never},
        {"Several lines", PasteConfirmation::multiline},
        {"Always", PasteConfirmation::always},
    };
    return options;
}

const std::vector<Option<ClipboardAccess>>& clipboardWriteOptions() {
    static const std::vector<Option<ClipboardAccess>> options = {
        {"Never", ClipboardAccess::deny},
        {"Ask each time", ClipboardAccess::ask},
        {"Always", ClipboardAccess::allow},
    };
    return options;
}

// Has no "ask" entry, unlike the list for writing, although both settings share one type. A stored
// value must pass through shownClipboardRead before it is looked up here.
const std::vector<Option<ClipboardAccess>>& clipboardReadOptions() {
    static const std::vector<Option<ClipboardAccess>> options = {
        {"Never", ClipboardAccess::deny},
        {"Always", ClipboardAccess::allow},
    };
    return options;
}

// Anything but "allow" is shown as "deny", so a stored "ask" does not look like a permission. Only
// the shown value is mapped; nothing is written.
ClipboardAccess shownClipboardRead(ClipboardAccess stored) {
    return stored == ClipboardAccess::allow ? ClipboardAccess::allow : ClipboardAccess::deny;
}

const std::vector<Option<AppearanceMode>>& appearanceOptions() {
    static const std::vector<Option<AppearanceMode>> options = {
        {"Follow system", AppearanceMode::system},
        {"Dark", AppearanceMode::dark},
        {"Light", AppearanceMode::light},
    };
    return options;
}

const std::vector<Option<ChromeMaterial>>& chromeMaterialOptions() {
    static const std::vector<Option<ChromeMaterial>> options = {
        {"Translucent material", ChromeMaterial::translucent},
        {"Solid", ChromeMaterial::solid},
    };
    return options;
}

const std::vector<Option<ChromeDensity>>& densityOptions() {
    static const std::vector<Option<ChromeDensity>> options = {
        {"Compact", ChromeDensity::compact},
        {"Expanded", ChromeDensity::expanded},
    };
    return options;
}

// Both choices speak of reduced animation; there is none that forces full animation against the
// system.
const std::vector<Option<MotionPreference>>& motionOptions() {
    static const std::vector<Option<MotionPreference>> options = {
        {"Follow system (reduced animation)", MotionPreference::system},
        {"Always reduced", MotionPreference::reduced},
    };
    return options;
}

const std::vector<Option<CursorShape>>& cursorShapeOptions() {
    static const std::vector<Option<CursorShape>> options = {
        {"Block", CursorShape::block},
        {"Underline", CursorShape::underline},
        {"Bar", CursorShape::bar},
    };
    return options;
}

// Built anew on each call, because the result depends on the argument, and returned by value. It
// is empty if the catalogue has no theme of the wanted brightness.
std::vector<Option<std::string>> themeOptions(bool dark) {
    std::vector<Option<std::string>> options;
    // The catalogue is a static table, so its names outlive the options.
    for (const TerminalTheme& theme : ThemeCatalog::all()) {
        // The label is the theme's name, but the value is its id, so the choice does not depend on
        // the wording shown.
        if (theme.isDark == dark)
            options.push_back({theme.name.c_str(), theme.id});
    }
    return options;
}

} // namespace ravlen::SettingRules
