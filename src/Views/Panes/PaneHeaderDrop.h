#pragma once
// A text dropped on a pane's header: another pane's drag payload rearranges the panes, anything else
// is refused.

#include "Support/Identifiers.h"

#include <optional>
#include <string_view>

namespace ravlen {

class AppModel;
class WindowState;

namespace PaneHeaderDrop {

// The dragged pane when the text is a pane payload naming a pane other than `target`.
std::optional<PaneID> draggedPane(std::string_view text, const PaneID& target);

// Carries the drop out and tells whether it was taken: a pane of the target's tab swaps places with
// it; any other pane (another tab, another window, the quick terminal) moves to its right. A payload
// naming a pane that no longer exists is taken and changes nothing.
bool drop(std::string_view text, const PaneID& target, WindowState& window, AppModel& model);

} // namespace PaneHeaderDrop
} // namespace ravlen
