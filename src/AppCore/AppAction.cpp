#include "AppCore/AppAction.h"

#include <array>
#include <string>

namespace ravlen {

namespace {

constexpr KeyModifiers none{0};
constexpr KeyModifiers cmd = KeyModifiers::command;
constexpr KeyModifiers shift = KeyModifiers::shift;
constexpr KeyModifiers opt = KeyModifiers::option;
constexpr KeyModifiers ctrl = KeyModifiers::control;

struct Entry {
    AppAction action;
    std::string_view rawValue;
    std::string_view title; // empty for the numbered tab actions, which derive theirs
    ActionCategory category;
    std::string_view key; // empty: no default chord
    KeyModifiers modifiers;
    std::string_view symbol;
};

using C = ActionCategory;
using A = AppAction;

// The whole catalogue in declaration order. The nine tab actions derive title, key and symbol from
// the digit at the end of their name.
constexpr std::array<Entry, 65> catalogue{{
    {A::newWindow, "newWindow", "New Window", C::shell, "n", cmd, "macwindow.badge.plus"},
    {A::newTab, "newTab", "New Tab", C::shell, "t", cmd, "plus"},
    {A::splitRight, "splitRight", "Split Right", C::shell, "d", cmd, "rectangle.split.2x1"},
    {A::splitDown, "splitDown", "Split Down", C::shell, "d", shift | cmd, "rectangle.split.1x2"},
    {A::closePane, "closePane", "Close Pane", C::shell, "w", cmd, "xmark"},
    {A::closeTab, "closeTab", "Close Tab", C::shell, "w", opt | cmd, "xmark"},
    {A::closeWindow, "closeWindow", "Close Window", C::shell, "w", shift | cmd, "xmark"},
    {A::duplicatePane, "duplicatePane", "Duplicate Session", C::shell, "", none, "plus.square.on.square"},
    {A::restartSession, "restartSession", "Restart Session", C::shell, "r", shift | cmd, "arrow.clockwise"},
    {A::renamePane, "renamePane", "Rename Session\u2026", C::shell, "", none, "pencil"},
    {A::renameTab, "renameTab", "Rename Tab\u2026", C::shell, "", none, "pencil"},
    {A::exportSession, "exportSession", "Export Session Text\u2026", C::shell, "", none, "square.and.arrow.up"},
    {A::saveWorkspace, "saveWorkspace", "Save Workspace\u2026", C::shell, "s", cmd, "square.and.arrow.down"},
    {A::find, "find", "Find\u2026", C::edit, "f", cmd, "magnifyingglass"},
    {A::findNext, "findNext", "Find Next", C::edit, "g", cmd, "magnifyingglass"},
    {A::findPrevious, "findPrevious", "Find Previous", C::edit, "g", shift | cmd, "magnifyingglass"},
    {A::clearScrollback, "clearScrollback", "Clear Scrollback", C::edit, "k", cmd, "eraser"},
    {A::selectAllOutput, "selectAllOutput", "Select All Output", C::edit, "", none, "selection.pin.in.out"},
    {A::commandPalette, "commandPalette", "Command Palette\u2026", C::view, "p", shift | cmd, "command"},
    {A::toggleSidebar, "toggleSidebar", "Toggle Sidebar", C::view, "s", opt | cmd, "sidebar.left"},
    {A::toggleStatusBar, "toggleStatusBar", "Toggle Status Bar", C::view, "", none,
     "rectangle.bottomthird.inset.filled"},
    {A::togglePaneHeaders, "togglePaneHeaders", "Toggle Pane Headers", C::view, "", none,
     "rectangle.topthird.inset.filled"},
    {A::toggleAssistant, "toggleAssistant", "Rav Intelligence", C::view, "a", shift | cmd, "sparkles"},
    {A::toggleGit, "toggleGit", "Git Context", C::view, "g", opt | cmd, "arrow.triangle.branch"},
    {A::toggleHosts, "toggleHosts", "SSH Hosts", C::view, "h", shift | cmd, "network"},
    {A::toggleSnippets, "toggleSnippets", "Snippets", C::view, "s", shift | cmd, "text.badge.plus"},
    {A::zoomPane, "zoomPane", "Zoom Pane", C::view, "return", shift | cmd, "arrow.up.left.and.arrow.down.right"},
    {A::focusMode, "focusMode", "Focus Mode", C::view, "m", ctrl | cmd, "moon"},
    {A::presentationMode, "presentationMode", "Presentation Mode", C::view, "", none, "play.rectangle"},
    {A::workspaceFullScreen, "workspaceFullScreen", "Full-Screen Workspace", C::view, "f", ctrl | shift | cmd,
     "rectangle.inset.filled.and.person.filled"},
    {A::toggleDensity, "toggleDensity", "Expanded Title Bar", C::view, "", none, "rectangle.expand.vertical"},
    {A::fontBigger, "fontBigger", "Bigger Text", C::view, "=", cmd, "textformat.size.larger"},
    {A::fontSmaller, "fontSmaller", "Smaller Text", C::view, "-", cmd, "textformat.size.smaller"},
    {A::fontReset, "fontReset", "Default Text Size", C::view, "0", cmd, "textformat.size"},
    {A::focusLeft, "focusLeft", "Focus Pane Left", C::panes, "left", opt | cmd, "arrow.left"},
    {A::focusRight, "focusRight", "Focus Pane Right", C::panes, "right", opt | cmd, "arrow.right"},
    {A::focusUp, "focusUp", "Focus Pane Above", C::panes, "up", opt | cmd, "arrow.up"},
    {A::focusDown, "focusDown", "Focus Pane Below", C::panes, "down", opt | cmd, "arrow.down"},
    {A::nextPane, "nextPane", "Next Pane", C::panes, "]", cmd, "chevron.right"},
    {A::previousPane, "previousPane", "Previous Pane", C::panes, "[", cmd, "chevron.left"},
    {A::resizeLeft, "resizeLeft", "Resize Pane Left", C::panes, "left", ctrl | cmd, "arrow.left.and.right"},
    {A::resizeRight, "resizeRight", "Resize Pane Right", C::panes, "right", ctrl | cmd, "arrow.left.and.right"},
    {A::resizeUp, "resizeUp", "Resize Pane Up", C::panes, "up", ctrl | cmd, "arrow.up.and.down"},
    {A::resizeDown, "resizeDown", "Resize Pane Down", C::panes, "down", ctrl | cmd, "arrow.up.and.down"},
    {A::equalizePanes, "equalizePanes", "Equalize Panes", C::panes, "", none, "equal.square"},
    {A::toggleBroadcast, "toggleBroadcast", "Broadcast Input to Tab\u2026", C::panes, "i", opt | cmd,
     "dot.radiowaves.left.and.right"},
    {A::detachPane, "detachPane", "Move Pane to New Window", C::panes, "", none, "macwindow.on.rectangle"},
    {A::movePaneToNewTab, "movePaneToNewTab", "Move Pane to New Tab", C::panes, "", none, "arrow.up.right.square"},
    {A::nextTab, "nextTab", "Next Tab", C::tabs, "]", shift | cmd, "chevron.right"},
    {A::previousTab, "previousTab", "Previous Tab", C::tabs, "[", shift | cmd, "chevron.left"},
    {A::detachTab, "detachTab", "Move Tab to New Window", C::tabs, "", none, "macwindow.on.rectangle"},
    {A::tab1, "tab1", "", C::tabs, "", cmd, ""},
    {A::tab2, "tab2", "", C::tabs, "", cmd, ""},
    {A::tab3, "tab3", "", C::tabs, "", cmd, ""},
    {A::tab4, "tab4", "", C::tabs, "", cmd, ""},
    {A::tab5, "tab5", "", C::tabs, "", cmd, ""},
    {A::tab6, "tab6", "", C::tabs, "", cmd, ""},
    {A::tab7, "tab7", "", C::tabs, "", cmd, ""},
    {A::tab8, "tab8", "", C::tabs, "", cmd, ""},
    {A::tab9, "tab9", "", C::tabs, "", cmd, ""},
    {A::moveWindowToNextScreen, "moveWindowToNextScreen", "Move Window to Next Display", C::window, "right",
     ctrl | opt | cmd, "display.2"},
    {A::mergeAllWindows, "mergeAllWindows", "Merge All Windows", C::window, "", none, "arrow.triangle.merge"},
    {A::toggleQuickTerminal, "toggleQuickTerminal", "Quick Terminal", C::window, "", none, "bolt"},
    {A::togglePrivateMode, "togglePrivateMode", "Private Mode", C::shell, "", none, "eye.slash"},
    {A::openSettings, "openSettings", "Settings\u2026", C::shell, ",", cmd, "gearshape"},
}};

constexpr bool inDeclarationOrder() {
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        if (static_cast<std::size_t>(catalogue[index].action) != index)
            return false;
    }
    return true;
}
static_assert(inDeclarationOrder(), "the catalogue is indexed by the action's case");

const Entry& entry(AppAction action) { return catalogue[static_cast<std::size_t>(action)]; }

bool isNumberedTab(AppAction action) { return action >= AppAction::tab1 && action <= AppAction::tab9; }

// The digit of a numbered tab action: its name without the first three characters.
std::string tabDigit(AppAction action) { return std::string(entry(action).rawValue.substr(3)); }

constexpr std::array<std::string_view, 6> categoryTitles{"Shell", "Edit", "View", "Panes", "Tabs", "Window"};

} // namespace

namespace ActionCategories {

const std::vector<ActionCategory>& allCases() {
    static const std::vector<ActionCategory> cases{ActionCategory::shell, ActionCategory::edit,
                                                   ActionCategory::view,  ActionCategory::panes,
                                                   ActionCategory::tabs,  ActionCategory::window};
    return cases;
}

std::string_view rawValue(ActionCategory category) { return categoryTitles[static_cast<std::size_t>(category)]; }

std::optional<ActionCategory> fromRawValue(std::string_view text) {
    for (ActionCategory category : allCases()) {
        if (rawValue(category) == text)
            return category;
    }
    return std::nullopt;
}

} // namespace ActionCategories

namespace AppActions {

const std::vector<AppAction>& allCases() {
    static const std::vector<AppAction> cases = [] {
        std::vector<AppAction> result;
        for (const Entry& item : catalogue)
            result.push_back(item.action);
        return result;
    }();
    return cases;
}

std::string_view rawValue(AppAction action) { return entry(action).rawValue; }

std::optional<AppAction> fromRawValue(std::string_view text) {
    for (const Entry& item : catalogue) {
        if (item.rawValue == text)
            return item.action;
    }
    return std::nullopt;
}

std::string title(AppAction action) {
    if (isNumberedTab(action))
        return "Select Tab " + tabDigit(action);
    return std::string(entry(action).title);
}

ActionCategory category(AppAction action) { return entry(action).category; }

std::optional<KeyChord> defaultChord(AppAction action) {
    if (isNumberedTab(action))
        return KeyChord(tabDigit(action), KeyModifiers::command);
    const Entry& item = entry(action);
    if (item.key.empty())
        return std::nullopt;
    return KeyChord(item.key, item.modifiers);
}

std::optional<KeyChord> chord(AppAction action, const AppSettings& settings) {
    const auto bound = settings.keyBindings.find(std::string(rawValue(action)));
    if (bound != settings.keyBindings.end())
        return bound->second;
    return defaultChord(action);
}

std::string symbol(AppAction action) {
    if (isNumberedTab(action))
        return tabDigit(action) + ".square";
    return std::string(entry(action).symbol);
}

const std::vector<AppAction>& toolbarCandidates() {
    static const std::vector<AppAction> candidates{
        AppAction::splitRight,      AppAction::splitDown,     AppAction::commandPalette, AppAction::toggleAssistant,
        AppAction::toggleGit,       AppAction::toggleHosts,   AppAction::toggleSnippets, AppAction::find,
        AppAction::zoomPane,        AppAction::equalizePanes, AppAction::toggleBroadcast, AppAction::focusMode,
        AppAction::workspaceFullScreen, AppAction::saveWorkspace, AppAction::newWindow};
    return candidates;
}

} // namespace AppActions
} // namespace ravlen
