#include "WorkspaceKit/WorkspacePreset.h"

namespace ravlen {

namespace {

struct PresetTexts {
    std::string_view rawValue;
    std::string_view title;
    std::string_view summary;
    int nominalPaneCount;
};

// In declaration order. "×" is the multiplication sign.
constexpr std::array<PresetTexts, 9> texts{{
    {"codeTestsLogs", "Code + Tests + Logs", "A large editor pane with tests and logs stacked on the right.", 3},
    {"sshFleet", "SSH Fleet", "A grid with one pane per selected host.", 4},
    {"agentCommandCenter", "Agent Command Center",
     "One supervisor shell and a column of agent panes, each with its own PTY.", 4},
    {"fourPanes", "4 Panes", "A 2 \u00d7 2 grid of shells.", 4},
    {"dualMonitor", "Dual Monitor", "One window per display: work on the primary, monitoring on the second.", 3},
    {"grid2", "2 Panes", "Two shells side by side.", 2},
    {"grid3", "3 Panes", "Three columns.", 3},
    {"grid6", "6 Panes", "A 3 \u00d7 2 grid.", 6},
    {"grid8", "8 Panes", "A 4 \u00d7 2 grid.", 8},
}};

const PresetTexts& textsOf(WorkspacePreset preset) { return texts[static_cast<std::size_t>(preset)]; }

} // namespace

std::string_view rawValue(WorkspacePreset preset) { return textsOf(preset).rawValue; }
std::string_view title(WorkspacePreset preset) { return textsOf(preset).title; }
std::string_view summary(WorkspacePreset preset) { return textsOf(preset).summary; }
int nominalPaneCount(WorkspacePreset preset) { return textsOf(preset).nominalPaneCount; }

std::optional<WorkspacePreset> workspacePresetFromRawValue(std::string_view text) {
    for (WorkspacePreset preset : allWorkspacePresets) {
        if (rawValue(preset) == text) {
            return preset;
        }
    }
    return std::nullopt;
}

} // namespace ravlen
