/*
 * Serves a preset's title, summary and assumed pane count from one constant table with a row for
 * each preset.
 */
#include "WorkspaceKit/WorkspacePreset.h"

namespace ravlen {

namespace {

struct PresetTexts {
    std::string_view title;
    std::string_view summary;
    int nominalPaneCount;
};

// In declaration order. "×" is the multiplication sign.
constexpr std::array<PresetTexts, CaseNames<WorkspacePreset>::names.size()> texts{{
    {"Code + Tests + Logs", "A large editor pane with tests and logs stacked on the right.", 3},
    {"SSH Fleet", "A grid with one pane per selected host.", 4},
    {"Agent Command Center", "One supervisor shell and a column of agent panes, each with its own PTY.", 4},
    {"4 Panes", "A 2 \u00d7 2 grid of shells.", 4},
    {"Dual Monitor", "One window per display: work on the primary, monitoring on the second.", 3},
    {"2 Panes", "Two shells side by side.", 2},
    {"3 Panes", "Three columns.", 3},
    {"6 Panes", "A 3 \u00d7 2 grid.", 6},
    {"8 Panes", "A 4 \u00d7 2 grid.", 8},
}};

// The enumerator's value is the row index, so rows must stay in the enum's order: grid2 is the
// sixth case, value 5, and gets the "2 Panes" row. A case added to the enum and its names but not
// here would read empty texts and a count of 0.
const PresetTexts& textsOf(WorkspacePreset preset) {
    return texts[static_cast<std::size_t>(preset)];
}

} // namespace

std::string_view title(WorkspacePreset preset) {
    return textsOf(preset).title;
}
std::string_view summary(WorkspacePreset preset) {
    return textsOf(preset).summary;
}
int nominalPaneCount(WorkspacePreset preset) {
    return textsOf(preset).nominalPaneCount;
}

} // namespace ravlen
