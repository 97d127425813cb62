// The toolbar's buttons, stored in the settings as the names of their actions.

#include "AppCore/AppState.h"

#include <algorithm>

namespace ravlen {

// Turns the stored action names into the toolbar's buttons, and rewrites that list when one button
// is shown or hidden. Reading keeps the stored order and skips a name that matches no action or an
// action outside the candidates. Writing works on the raw names, so skipped entries stay in the
// settings, and the result goes through setSettings as a changed copy.
std::vector<AppAction> AppState::toolbarActions() const {
    const auto& candidates = AppActions::toolbarCandidates();
    std::vector<AppAction> actions;
    for (const std::string& entry : settings_.toolbarItems) {
        const auto action = caseFromText<AppAction>(entry);
        if (action && std::find(candidates.begin(), candidates.end(), *action) != candidates.end())
            actions.push_back(*action);
    }
    return actions;
}

void AppState::setToolbar(AppAction action, bool shown) {
    const std::string name(caseText(action));
    std::vector<std::string> items = settings_.toolbarItems;
    // Every copy of the name goes first, so showing a button twice leaves one entry.
    std::erase(items, name);
    if (shown) {
        items.push_back(name);
        const auto& candidates = AppActions::toolbarCandidates();
        const auto position = [&](const std::string& entry) {
            const auto found = caseFromText<AppAction>(entry);
            const auto at =
                found ? std::find(candidates.begin(), candidates.end(), *found) : candidates.end();
            return static_cast<std::size_t>(at - candidates.begin()); // after every candidate when none
        };
        // With candidates A, B, C and C, A stored, showing B stores A, B, C. Stable, so names that
        // share the place after the candidates keep their order.
        std::stable_sort(items.begin(), items.end(), [&](const std::string& a, const std::string& b) {
            return position(a) < position(b);
        });
    }
    AppSettings changed = settings_;
    changed.toolbarItems = std::move(items);
    setSettings(std::move(changed));
}

} // namespace ravlen
