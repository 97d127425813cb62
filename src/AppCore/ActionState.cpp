/*
 * Answers what a menu item or button shows by reading the window and the settings afresh on each
 * call; nothing is cached or changed here. The menu path settles which window is meant, works out
 * the item as if no sheet were open, then disables it if that window's sheet blocks the action.
 * The toggle query is separate and needs a window, since it looks at window state alone.
 */
#include "AppCore/ActionState.h"

#include "AppCore/AppModel.h"

namespace ravlen::ActionState {

namespace {

// A window with no selected tab counts as not zoomed. The toggle query and the menu tick both ask
// here, so they agree.
bool hasZoomedPane(const WindowState& window) {
    const TabModel* tab = window.selectedTab();
    return tab && tab->zoomedPane.has_value();
}

} // namespace

bool isActive(AppAction action, const WindowState& window) {
    switch (action) {
    case AppAction::find:
        return window.searchVisible();
    case AppAction::toggleSidebar:
        return window.sidebarVisible();
    case AppAction::toggleAssistant:
        // The inspector is compared with one kind at a time, so at most one of these four toggles
        // is on.
        return window.inspector() == InspectorKind::assistant;
    case AppAction::toggleGit:
        return window.inspector() == InspectorKind::git;
    case AppAction::toggleHosts:
        return window.inspector() == InspectorKind::hosts;
    case AppAction::toggleSnippets:
        return window.inspector() == InspectorKind::snippets;
    case AppAction::zoomPane:
        return hasZoomedPane(window);
    case AppAction::focusMode:
        return window.focusMode();
    case AppAction::workspaceFullScreen:
        return window.workspaceFullScreen().has_value();
    case AppAction::toggleBroadcast:
        return window.isBroadcasting();
    default:
        // Toggles kept in the settings, such as the status bar, also land here and read as off;
        // their state comes from the menu item's tick.
        return false;
    }
}

bool actsOnTheApplication(AppAction action) {
    switch (action) {
    case AppAction::newWindow:
    case AppAction::toggleStatusBar:
    case AppAction::togglePaneHeaders:
    case AppAction::toggleDensity:
    case AppAction::fontBigger:
    case AppAction::fontSmaller:
    case AppAction::fontReset:
    case AppAction::toggleQuickTerminal:
    case AppAction::togglePrivateMode:
    case AppAction::openSettings:
        return true;
    default:
        return false;
    }
}

MenuItemState menuItem(AppAction action, const AppModel* model, const WindowState* window) {
    // Settled here as well as in the call below, because the sheet test afterwards must look at
    // the same window the item was worked out for.
    if (window == nullptr && model != nullptr)
        window = model->windows().activeWindowState();
    MenuItemState state = itemIgnoringSheets(action, model, window);
    // A window that asks a question takes nothing else until it is answered; the application's own
    // actions still work.
    if (window && window->sheet() && !actsOnTheApplication(action))
        state.enabled = false;
    // A sheet changes only whether the item is enabled: a ticked Zoom Pane stays ticked while it
    // is greyed out.
    return state;
}

MenuItemState itemIgnoringSheets(AppAction action, const AppModel* model, const WindowState* window) {
    if (!model)
        return {};
    const AppSettings& settings = model->state().settings();
    if (window == nullptr)
        window = model->windows().activeWindowState();
    // Guards every use of the window below. Without one, the window's toggles give a tick of
    // false, which clears it, rather than none, which would leave it as it was.
    const bool withWindow = window != nullptr;
    switch (action) {
    case AppAction::newWindow:
    case AppAction::fontBigger:
    case AppAction::fontSmaller:
    case AppAction::fontReset:
    case AppAction::toggleQuickTerminal:
    case AppAction::openSettings:
    case AppAction::newTab:
        // New Tab is enabled even with no window, yet it is not one of the application's own
        // actions, so a sheet still disables it in the menu.
        return {true, std::nullopt};
    case AppAction::toggleStatusBar:
        return {true, settings.showStatusBar};
    case AppAction::togglePaneHeaders:
        return {true, settings.showPaneHeaders};
    case AppAction::togglePrivateMode:
        return {true, settings.privateMode};
    case AppAction::toggleDensity:
        return {true, settings.density == ChromeDensity::expanded};
    case AppAction::toggleSidebar:
        return {withWindow, withWindow && window->sidebarVisible()};
    case AppAction::focusMode:
        return {withWindow, withWindow && window->focusMode()};
    case AppAction::presentationMode:
        return {withWindow, withWindow && window->presentationMode()};
    case AppAction::zoomPane:
        return {withWindow, withWindow && hasZoomedPane(*window)};
    case AppAction::toggleBroadcast:
        return {withWindow, withWindow && window->isBroadcasting()};
    case AppAction::workspaceFullScreen:
        // The quick terminal cannot enter this mode, but the tick is still read from its state.
        return {withWindow && !window->isQuickTerminal(),
                withWindow && window->workspaceFullScreen().has_value()};
    case AppAction::movePaneToNewTab:
        return {withWindow && window->selectedTab() && window->selectedTab()->panes.size() > 1, std::nullopt};
    case AppAction::detachTab:
        return {withWindow && window->tabs().size() > 1, std::nullopt};
    // The screens callback may be unset, so it is tested before it is called; one display leaves
    // nowhere to move to.
    case AppAction::moveWindowToNextScreen:
        return {withWindow && model->environment().screens && model->environment().screens().size() >= 2,
                std::nullopt};
    case AppAction::mergeAllWindows:
        return {model->windows().list().size() > 1, std::nullopt};
    default:
        // Everything else needs just a window. Find and the inspector toggles come here too, so
        // their menu ticks are left alone although the toggle query knows their state.
        return {withWindow, std::nullopt};
    }
}

} // namespace ravlen::ActionState
