#pragma once
// The rules the settings pages share that need no widget: how a stepper moves a stored value, and
// the options of each picker with the value every option stands for.

#include "SettingsModel/AppSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ravlen::SettingRules {

// A stepper's range and step.
struct StepRange {
    std::int64_t minimum;
    std::int64_t maximum;
    std::int64_t step;
};

inline constexpr StepRange longCommandRange{5, 3600, 5};
inline constexpr StepRange scrollbackRange{0, 1'000'000, 5000};

// One step up (`up`) or down from `value`. A stored value may lie outside the range: "−" at or below
// the minimum and "+" at or above the maximum do nothing (none); any other step adds or subtracts the
// step and then clamps into the range.
std::optional<std::int64_t> stepped(std::int64_t value, bool up, const StepRange& range);

// A picker's option: the text it shows and the value it stores.
template <typename Value> struct Option {
    const char* label;
    Value value;
};

// A slider over whole ticks: a position p stores (firstTick + p) / ticksPerUnit, so every stored value
// is the nearest double to a whole number of ticks ("0.57", never "0.5700000001").
struct SliderScale {
    int firstTick;
    int lastTick;
    double ticksPerUnit;
};

inline constexpr SliderScale fontSizeScale{6, 72, 1};
inline constexpr SliderScale opacityScale{300, 1000, 1000};

// The whole part of `value`, truncated towards zero once binary rounding is allowed for: a value within
// a hair of a whole number counts as that number, so 0.57 * 100 (56.99999999999999) is 57, while 57.9
// is still 57.
long long wholePart(double value);
// "13 pt" for a font size of 13 or 13.9.
std::string fontSizeText(double points);
// "57%" for an opacity of 0.57 or 0.579.
std::string opacityText(double opacity);

const std::vector<Option<NewWindowScreen>>& newWindowScreenOptions();
const std::vector<Option<BellMode>>& bellOptions();
const std::vector<Option<PasteConfirmation>>& pasteConfirmationOptions();
const std::vector<Option<ClipboardAccess>>& clipboardWriteOptions();
// Reading offers two choices over a three-valued field: "Always" shows only for `allow`, anything
// else shows "Never"; "Never" stores `deny`, so `ask` is never stored from here.
const std::vector<Option<ClipboardAccess>>& clipboardReadOptions();
ClipboardAccess shownClipboardRead(ClipboardAccess stored);
const std::vector<Option<AppearanceMode>>& appearanceOptions();
const std::vector<Option<ChromeMaterial>>& chromeMaterialOptions();
const std::vector<Option<ChromeDensity>>& densityOptions();
const std::vector<Option<MotionPreference>>& motionOptions();
const std::vector<Option<CursorShape>>& cursorShapeOptions();
// The built-in themes of one kind, in catalogue order, each labelled with its name.
std::vector<Option<std::string>> themeOptions(bool dark);

// The index of the option that stores `value`, or -1 (no selection) when none does.
template <typename Value> int indexOf(const std::vector<Option<Value>>& options, const Value& value) {
    for (std::size_t index = 0; index < options.size(); ++index) {
        if (options[index].value == value)
            return int(index);
    }
    return -1;
}

} // namespace ravlen::SettingRules
