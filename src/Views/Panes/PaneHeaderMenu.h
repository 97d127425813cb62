#pragma once
// The context menu of a pane's header: the commands of that pane (not of the focused one), each
// calling the model directly. Rename goes through the window's rename sheet.

#include "Support/Identifiers.h"

class QMenu;
class QWidget;

namespace ravlen {

class AppModel;
class WindowState;

namespace PaneHeaderMenu {

// A new menu for the pane that deletes itself when closed. "Move Pane to New Tab" needs a second
// pane in the tab; "Move Pane to New Window" is not offered by the quick terminal.
QMenu* make(const PaneID& pane, WindowState& window, AppModel& model, QWidget* parent = nullptr);

} // namespace PaneHeaderMenu
} // namespace ravlen
