#pragma once
// What an action's menu item and toolbar button show: whether its toggle is on in a window, and
// whether its menu item is enabled (and ticked) right now. The menus and their shortcuts ask before
// every showing and after every change they read, so a disabled shortcut does nothing.

#include "AppCore/AppAction.h"

#include <optional>

namespace ravlen {

class AppModel;
class WindowState;

namespace ActionState {

// Whether the action's toggle is on in the window (toolbar and palette highlighting).
bool isActive(AppAction action, const WindowState& window);

struct MenuItemState {
    bool enabled = false;
    std::optional<bool> checked; // none: the item's tick is left as it is
    bool operator==(const MenuItemState&) const = default;
};

// The menu item of an action in `window` (none: the active window); every item is disabled without
// a model, and every action that is not the application's own while the window shows a sheet.
MenuItemState menuItem(AppAction action, const AppModel* model, const WindowState* window = nullptr);
// The same with no regard to a sheet.
MenuItemState itemIgnoringSheets(AppAction action, const AppModel* model,
                                 const WindowState* window = nullptr);
// New Window, Settings, the quick terminal and the other actions that need no window.
bool actsOnTheApplication(AppAction action);

} // namespace ActionState

} // namespace ravlen
