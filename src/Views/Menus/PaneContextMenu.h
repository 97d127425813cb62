#pragma once
// The context menu of a terminal pane: the edit commands for the terminal that has the keyboard and
// the pane actions, which apply to the focused pane of the window the menu was made for. It shows no
// shortcuts.

class QMenu;

namespace ravlen {

class ActionDoor;
class WindowState;

namespace PaneContextMenu {

// A new menu that deletes itself when closed; its pane actions are carried out in `window` through
// `door`, and do nothing once the window is gone.
QMenu* make(ActionDoor& door, WindowState& window);

} // namespace PaneContextMenu

} // namespace ravlen
