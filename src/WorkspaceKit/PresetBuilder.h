#pragma once
// Builds the windows of a built-in preset with fresh identifiers, ready to open.

#include "WorkspaceKit/PresetOptions.h"
#include "WorkspaceKit/WorkspacePreset.h"
#include "WorkspaceKit/WorkspaceSnapshot.h"

#include <string_view>

namespace ravlen::PresetBuilder {

// The role of the fleet's panes.
inline constexpr std::string_view hostRole = "host";

// Never fails and never returns an empty workspace: every window has a tab, every tab a pane.
WorkspaceSnapshot build(WorkspacePreset preset, const PresetOptions& options);

} // namespace ravlen::PresetBuilder
