#include "SettingsWindow/SettingRules.h"

#include <algorithm>

namespace ravlen::SettingRules {

std::optional<std::int64_t> stepped(std::int64_t value, bool up, const StepRange& range) {
    if (up ? value >= range.maximum : value <= range.minimum)
        return std::nullopt;
    const std::int64_t moved = up ? value + range.step : value - range.step;
    return std::clamp(moved, range.minimum, range.maximum);
}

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

const std::vector<Option<ClipboardAccess>>& clipboardReadOptions() {
    static const std::vector<Option<ClipboardAccess>> options = {
        {"Never", ClipboardAccess::deny},
        {"Always", ClipboardAccess::allow},
    };
    return options;
}

ClipboardAccess shownClipboardRead(ClipboardAccess stored) {
    return stored == ClipboardAccess::allow ? ClipboardAccess::allow : ClipboardAccess::deny;
}

} // namespace ravlen::SettingRules
