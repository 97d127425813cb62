#pragma once
// The context menu of a terminal pane: the edit commands for the terminal that has the keyboard and
// the pane actions, which apply to the focused pane of the active window. It shows no shortcuts.

#include "Support/Identifiers.h"

class QMenu;

namespace ravlen {

class AppModel;

namespace PaneContextMenu {

// A new menu that deletes itself when closed.
QMenu* make(AppModel& model);
// The menu of a right click in `pane`: the pane takes the focus first, so the pane actions apply to
// it. Null when no window shows the pane.
QMenu* makeFor(const PaneID& pane, AppModel& model);

} // namespace PaneContextMenu

} // namespace ravlen
