#pragma once
// The nine built-in workspace layouts. A preset is a recipe; `PresetBuilder` turns it into windows.

#include "Support/CaseText.h"

#include <array>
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

// The case name (`caseText`) is also the preset's identity and what the launch option names; reading
// it back is an exact, case-sensitive match.
template <> struct CaseNames<WorkspacePreset> {
    static constexpr std::array<std::string_view, 9> names{
        "codeTestsLogs", "sshFleet", "agentCommandCenter", "fourPanes", "dualMonitor", "grid2", "grid3",
        "grid6",         "grid8",
    };
};

std::string_view title(WorkspacePreset preset);
std::string_view summary(WorkspacePreset preset);
// The pane count assumed when sizing the tab bound; not always what the build holds.
int nominalPaneCount(WorkspacePreset preset);

} // namespace ravlen
