#pragma once
// The menu button before a workspace window's buttons: the frameless window has no menu bar, so the
// application's menus open from here. It also gives the window its actions and their shortcuts.

#include "Views/Menus/MenuCommands.h"

namespace ravlen {

class AppModel;
class WindowActions;
class WindowState;
class WorkspaceWindowController;

// The window's actions, owned by its window.
WindowActions* installWindowMenus(WorkspaceWindowController& controller, WindowState& state, AppModel& model,
                                  MenuCommands commands);

} // namespace ravlen
