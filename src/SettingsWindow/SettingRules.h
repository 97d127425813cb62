#pragma once
// The rules the settings pages share that need no widget: how a stepper moves a stored value, and
// the options of each picker with the value every option stands for.

#include "SettingsModel/AppSettings.h"

#include <cstdint>
#include <optional>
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

const std::vector<Option<NewWindowScreen>>& newWindowScreenOptions();
const std::vector<Option<BellMode>>& bellOptions();
const std::vector<Option<PasteConfirmation>>& pasteConfirmationOptions();
const std::vector<Option<ClipboardAccess>>& clipboardWriteOptions();
// Reading offers two choices over a three-valued field: "Always" shows only for `allow`, anything
// else shows "Never"; "Never" stores `deny`, so `ask` is never stored from here.
const std::vector<Option<ClipboardAccess>>& clipboardReadOptions();
ClipboardAccess shownClipboardRead(ClipboardAccess stored);

// The index of the option that stores `value`, or -1 (no selection) when none does.
template <typename Value> int indexOf(const std::vector<Option<Value>>& options, const Value& value) {
    for (std::size_t index = 0; index < options.size(); ++index) {
        if (options[index].value == value)
            return int(index);
    }
    return -1;
}

} // namespace ravlen::SettingRules
