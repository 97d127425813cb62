#pragma once
// The nine built-in workspace layouts. A preset is a recipe; `PresetBuilder` turns it into windows.

#include <array>
#include <optional>
#include <string_view>

namespace ravlen {

enum class WorkspacePreset {
    codeTestsLogs,
    sshFleet,
    agentCommandCenter,
    fourPanes,
    dualMonitor,
    grid2,
    grid3,
    grid6,
    grid8,
};

inline constexpr std::array<WorkspacePreset, 9> allWorkspacePresets{
    WorkspacePreset::codeTestsLogs, WorkspacePreset::sshFleet, WorkspacePreset::agentCommandCenter,
    WorkspacePreset::fourPanes,     WorkspacePreset::dualMonitor, WorkspacePreset::grid2,
    WorkspacePreset::grid3,         WorkspacePreset::grid6,    WorkspacePreset::grid8,
};

// The case name; also the preset's identity and what the launch option names.
std::string_view rawValue(WorkspacePreset preset);
std::string_view title(WorkspacePreset preset);
std::string_view summary(WorkspacePreset preset);
// The pane count assumed when sizing the tab bound; not always what the build holds.
int nominalPaneCount(WorkspacePreset preset);

// Exact, case-sensitive match of a raw value.
std::optional<WorkspacePreset> workspacePresetFromRawValue(std::string_view text);

} // namespace ravlen
