#pragma once
// Every command a menu, a shortcut, the palette, a toolbar button or a launch option can give. The
// raw value (the case name, `caseText`) is what is stored in key bindings and toolbar lists and what the
// launch option names; a text that names no action is ignored wherever it appears.

#include "SettingsModel/AppSettings.h"
#include "SettingsModel/KeyChord.h"
#include "Support/CaseText.h"

#include <array>

#include <optional>
#include <string>
#include <vector>

namespace ravlen {

enum class AppAction {
    newWindow,
    newTab,
    splitRight,
    splitDown,
    closePane,
    closeTab,
    closeWindow,
    duplicatePane,
    restartSession,
    renamePane,
    renameTab,
    exportSession,
    saveWorkspace,
    find,
    findNext,
    findPrevious,
    clearScrollback,
    selectAllOutput,
    commandPalette,
    toggleSidebar,
    toggleStatusBar,
    togglePaneHeaders,
    toggleAssistant,
    toggleGit,
    toggleHosts,
    toggleSnippets,
    zoomPane,
    focusMode,
    presentationMode,
    workspaceFullScreen,
    toggleDensity,
    fontBigger,
    fontSmaller,
    fontReset,
    focusLeft,
    focusRight,
    focusUp,
    focusDown,
    nextPane,
    previousPane,
    resizeLeft,
    resizeRight,
    resizeUp,
    resizeDown,
    equalizePanes,
    toggleBroadcast,
    detachPane,
    movePaneToNewTab,
    nextTab,
    previousTab,
    detachTab,
    tab1,
    tab2,
    tab3,
    tab4,
    tab5,
    tab6,
    tab7,
    tab8,
    tab9,
    moveWindowToNextScreen,
    mergeAllWindows,
    toggleQuickTerminal,
    togglePrivateMode,
    openSettings,
};

// The menu an action belongs to; the raw value is the menu's title.
enum class ActionCategory { shell, edit, view, panes, tabs, window };

template <> struct CaseNames<ActionCategory> {
    static constexpr std::array<std::string_view, 6> names{"Shell", "Edit", "View",
                                                           "Panes", "Tabs", "Window"};
};

// The raw values in catalogue order, the order of iteration and of the command palette; an action is
// found only by its exact name.
template <> struct CaseNames<AppAction> {
    static constexpr std::array<std::string_view, 65> names{"newWindow",
                                                            "newTab",
                                                            "splitRight",
                                                            "splitDown",
                                                            "closePane",
                                                            "closeTab",
                                                            "closeWindow",
                                                            "duplicatePane",
                                                            "restartSession",
                                                            "renamePane",
                                                            "renameTab",
                                                            "exportSession",
                                                            "saveWorkspace",
                                                            "find",
                                                            "findNext",
                                                            "findPrevious",
                                                            "clearScrollback",
                                                            "selectAllOutput",
                                                            "commandPalette",
                                                            "toggleSidebar",
                                                            "toggleStatusBar",
                                                            "togglePaneHeaders",
                                                            "toggleAssistant",
                                                            "toggleGit",
                                                            "toggleHosts",
                                                            "toggleSnippets",
                                                            "zoomPane",
                                                            "focusMode",
                                                            "presentationMode",
                                                            "workspaceFullScreen",
                                                            "toggleDensity",
                                                            "fontBigger",
                                                            "fontSmaller",
                                                            "fontReset",
                                                            "focusLeft",
                                                            "focusRight",
                                                            "focusUp",
                                                            "focusDown",
                                                            "nextPane",
                                                            "previousPane",
                                                            "resizeLeft",
                                                            "resizeRight",
                                                            "resizeUp",
                                                            "resizeDown",
                                                            "equalizePanes",
                                                            "toggleBroadcast",
                                                            "detachPane",
                                                            "movePaneToNewTab",
                                                            "nextTab",
                                                            "previousTab",
                                                            "detachTab",
                                                            "tab1",
                                                            "tab2",
                                                            "tab3",
                                                            "tab4",
                                                            "tab5",
                                                            "tab6",
                                                            "tab7",
                                                            "tab8",
                                                            "tab9",
                                                            "moveWindowToNextScreen",
                                                            "mergeAllWindows",
                                                            "toggleQuickTerminal",
                                                            "togglePrivateMode",
                                                            "openSettings"};
};

namespace AppActions {
std::string title(AppAction action);
ActionCategory category(AppAction action);
std::optional<KeyChord> defaultChord(AppAction action);
// The user's binding for the action when there is one, whatever it is; else the default chord.
std::optional<KeyChord> chord(AppAction action, const AppSettings& settings);
// The name of the symbol image shown beside the action.
std::string symbol(AppAction action);
// The only actions that may be toolbar buttons, in the order the toolbar shows them.
const std::vector<AppAction>& toolbarCandidates();
} // namespace AppActions

} // namespace ravlen
