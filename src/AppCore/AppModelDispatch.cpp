// Carrying actions out: which window an action applies to, the application-wide actions, and each
// window action turned into one of the model's window, tab, pane, focus or search operations.

#include "AppCore/AppModel.h"
#include "AppCore/SessionExporter.h"

#include <QPointer>

#include <algorithm>

namespace ravlen {

namespace {

// Actions are carried out in two stages. perform first handles those that need no particular
// window, mostly by editing a copy of the settings and handing the whole copy to state_. An action
// its switch does not name goes on to the window stage, which takes the caller's window or else
// the active one. performWindowAction reads the focused pane once, then passes the action to the
// model's own operations, to the window, or to panes_, windows_ or broadcast_. It ends by
// refreshing the traffic lights, provided the window outlived the action.
constexpr double largestFontSize = 72;
constexpr double smallestFontSize = 6;

// The digit of tab1 ... tab9.
std::size_t tabNumber(AppAction action) {
    // Relies on tab1 to tab9 being consecutive enumerators: tab3 gives 2 + 1 = 3. Check
    // isTabAction first, since the number means nothing for other actions.
    return static_cast<std::size_t>(action) - static_cast<std::size_t>(AppAction::tab1) + 1;
}

// Goes by the order of the enumerators, so an action declared between tab1 and tab9 would be taken
// for a tab action.
bool isTabAction(AppAction action) {
    return action >= AppAction::tab1 && action <= AppAction::tab9;
}

} // namespace

void AppModel::perform(AppAction action, WindowState* window) {
    // A working copy: nothing takes effect until a case hands it to setSettings, so the other
    // cases leave the settings as they are.
    AppSettings changed = state_->settings();
    switch (action) {
    case AppAction::newWindow:
        windows_->openWindow();
        return;
    case AppAction::toggleStatusBar:
        changed.showStatusBar = !changed.showStatusBar;
        state_->setSettings(std::move(changed));
        return;
    case AppAction::togglePaneHeaders:
        changed.showPaneHeaders = !changed.showPaneHeaders;
        state_->setSettings(std::move(changed));
        return;
    case AppAction::toggleDensity:
        changed.density =
            changed.density == ChromeDensity::compact ? ChromeDensity::expanded : ChromeDensity::compact;
        state_->setSettings(std::move(changed));
        return;
    case AppAction::fontBigger:
        // Stops at the limit instead of stepping over it: 71.5 becomes 72, and 72 stays 72.
        changed.fontSize = std::min(changed.fontSize + 1, largestFontSize);
        state_->setSettings(std::move(changed));
        return;
    case AppAction::fontSmaller:
        // The lower limit works the same way: 6.5 becomes 6, not 5.5.
        changed.fontSize = std::max(changed.fontSize - 1, smallestFontSize);
        state_->setSettings(std::move(changed));
        return;
    case AppAction::fontReset:
        // Taken from a default-constructed AppSettings, so the reset follows the default if that
        // is ever changed.
        changed.fontSize = AppSettings().fontSize;
        state_->setSettings(std::move(changed));
        return;
    case AppAction::toggleQuickTerminal:
        if (!quickTerminal_)
            return;
        // With the hot key off the action only ever shows it; it still hides itself when the
        // application goes to the background.
        if (state_->settings().quickTerminalEnabled && quickTerminal_->isVisible())
            quickTerminal_->hide();
        else
            quickTerminal_->show();
        return;
    case AppAction::togglePrivateMode:
        changed.privateMode = !changed.privateMode;
        state_->setSettings(std::move(changed));
        return;
    case AppAction::openSettings:
        if (shell_)
            shell_->openSettings();
        return;
    default:
        break;
    }

    // A window given by the caller wins over the active one.
    WindowState* target = window ? window : windows_->activeWindowState();
    // Without any window, only a new tab or a split opens one; other actions, such as find, are
    // dropped.
    if (!target) {
        // The action itself is not carried out in the new window.
        if (action == AppAction::newTab || action == AppAction::splitRight || action == AppAction::splitDown)
            windows_->openWindow();
        return;
    }
    performWindowAction(action, *target);
}

// Cases that need a focused pane or a selected tab do nothing when the window has none. Several of
// them can close the window, so code added after the switch must not use it before the check
// there.
void AppModel::performWindowAction(AppAction action, WindowState& window) {
    // Held by value, so the id stays usable while the action closes or moves the pane.
    const std::optional<PaneID> focused = window.focusedPane();
    // Null both when no pane has the focus and when the focused pane has no session.
    TerminalSession* focusedSession = focused ? panes_->session(*focused) : nullptr;
    const bool quick = window.isQuickTerminal();
    // Closing and moving may take the window away before the action returns.
    const QPointer<WindowState> alive(&window);
    // Copied now because the window may no longer be there to ask after the switch.
    const WindowID id = window.id();

    switch (action) {
    case AppAction::newTab:
        newTab(window, SessionKind::localShell());
        break;
    case AppAction::splitRight:
    case AppAction::splitDown:
        if (focused)
            splitPane(*focused, action == AppAction::splitRight ? SplitAxis::horizontal : SplitAxis::vertical,
                      SessionKind::localShell(), window);
        break;
    case AppAction::closePane:
        if (focused)
            closePane(*focused, window, false);
        break;
    case AppAction::closeTab:
        if (window.selectedTabID())
            closeTab(*window.selectedTabID(), window, false);
        break;
    case AppAction::closeWindow:
        // The quick terminal is hidden instead of closed, and does not go through windows_ here.
        if (quick) {
            if (quickTerminal_)
                quickTerminal_->hide();
        } else {
            windows_->closeWindow(window, false);
        }
        break;
    case AppAction::duplicatePane:
        if (focused)
            duplicatePane(*focused, window);
        break;
    case AppAction::restartSession:
        if (focused)
            panes_->restartSession(*focused);
        break;
    case AppAction::renamePane:
        if (focused)
            requestRenamePane(*focused, window);
        break;
    case AppAction::renameTab:
        if (const TabModel* tab = window.selectedTab())
            requestRenameTab(tab->id, window);
        break;
    case AppAction::exportSession:
        if (focused)
            SessionExporter::exportPane(*focused, *this, window);
        break;
    case AppAction::saveWorkspace:
        requestSaveWorkspace(window);
        break;
    case AppAction::find:
        window.setSearchVisible(true);
        break;
    case AppAction::findNext:
    case AppAction::findPrevious:
        // The comparison gives the direction: true searches forward for findNext, false backward
        // for findPrevious.
        search(window, action == AppAction::findNext);
        break;
    case AppAction::clearScrollback:
        if (focusedSession)
            focusedSession->clearScrollback();
        break;
    case AppAction::selectAllOutput:
        if (focusedSession)
            focusedSession->selectAll();
        break;
    case AppAction::commandPalette:
        window.setPaletteVisible(!window.paletteVisible());
        break;
    case AppAction::toggleSidebar:
        window.setSidebarVisible(!window.sidebarVisible());
        break;
    case AppAction::toggleAssistant:
        toggleInspector(InspectorKind::assistant, window);
        break;
    case AppAction::toggleGit:
        toggleInspector(InspectorKind::git, window);
        break;
    case AppAction::toggleHosts:
        toggleInspector(InspectorKind::hosts, window);
        break;
    case AppAction::toggleSnippets:
        toggleInspector(InspectorKind::snippets, window);
        break;
    case AppAction::zoomPane:
        toggleZoom(window);
        break;
    case AppAction::focusMode:
        window.setFocusMode(!window.focusMode());
        // Cleared on entering and on leaving focus mode, so a peek does not carry over from one to
        // the other.
        window.setChromePeek(false);
        break;
    case AppAction::presentationMode:
        window.setPresentationMode(!window.presentationMode());
        // Focus mode is set to the new presentation state, not toggled. Leaving presentation mode
        // therefore turns focus mode off too, even if it was on beforehand.
        window.setFocusMode(window.presentationMode());
        break;
    case AppAction::workspaceFullScreen:
        toggleWorkspaceFullScreen(window);
        break;
    case AppAction::focusLeft:
        moveFocus(Direction::left, window);
        break;
    case AppAction::focusRight:
        moveFocus(Direction::right, window);
        break;
    case AppAction::focusUp:
        moveFocus(Direction::up, window);
        break;
    case AppAction::focusDown:
        moveFocus(Direction::down, window);
        break;
    case AppAction::nextPane:
        cycleFocus(1, window);
        break;
    case AppAction::previousPane:
        cycleFocus(-1, window);
        break;
    case AppAction::resizeLeft:
        resizeFocusedPane(Direction::left, window);
        break;
    case AppAction::resizeRight:
        resizeFocusedPane(Direction::right, window);
        break;
    case AppAction::resizeUp:
        resizeFocusedPane(Direction::up, window);
        break;
    case AppAction::resizeDown:
        resizeFocusedPane(Direction::down, window);
        break;
    case AppAction::equalizePanes:
        equalizePanes(window);
        break;
    case AppAction::toggleBroadcast:
        broadcast_->requestToggle(window);
        break;
    case AppAction::detachPane:
        // Panes are not detached from the quick terminal. detachTab and mergeAllWindows make the
        // same exception, while moving a pane to a new tab is allowed there.
        if (focused && !quick)
            windows_->detachPane(*focused, window);
        break;
    case AppAction::movePaneToNewTab:
        if (focused)
            movePaneToNewTab(*focused, window);
        break;
    case AppAction::nextTab:
        selectTabByOffset(1, window);
        break;
    case AppAction::previousTab:
        selectTabByOffset(-1, window);
        break;
    case AppAction::detachTab:
        if (!quick && window.selectedTabID())
            windows_->detachTab(*window.selectedTabID(), window);
        break;
    case AppAction::moveWindowToNextScreen:
        windows_->moveWindowToNextScreen(window);
        break;
    case AppAction::mergeAllWindows:
        if (!quick)
            windows_->mergeAllWindows(window);
        break;
    default:
        if (isTabAction(action)) {
            const std::size_t number = tabNumber(action);
            // The number counts from 1 and the tabs from 0: tab3 selects tabs()[2] and needs at
            // least three tabs. With fewer, nothing happens.
            if (number - 1 < window.tabs().size())
                selectTab(window.tabs()[number - 1].id, window);
        }
        break;
    }
    // The pointer turns null once the window state is destroyed; the lookup by id also catches one
    // that windows_ no longer lists but that has not been deleted yet. Without both checks, the
    // lines below could use a window that is gone.
    if (!alive || !windows_->windowWithID(id))
        return;
    // Done here once for whichever action ran, so no case has to remember it. A window without a
    // controller is skipped.
    if (WindowController* controller = window.controller())
        controller->setTrafficLights(window.showsTitleBar());
}

} // namespace ravlen
