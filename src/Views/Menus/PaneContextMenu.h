#pragma once
// The context menu of a terminal pane: the edit commands for the terminal that has the keyboard and
// the pane actions, which apply to the focused pane of the active window. It shows no shortcuts.

class QMenu;

namespace ravlen {

class AppModel;

namespace PaneContextMenu {

// A new menu that deletes itself when closed.
QMenu* make(AppModel& model);

} // namespace PaneContextMenu

} // namespace ravlen
