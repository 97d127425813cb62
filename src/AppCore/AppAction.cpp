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
    {A::newWindow, "New Window", C::shell, "n", cmd, "macwindow.badge.plus"},
    {A::newTab, "New Tab", C::shell, "t", cmd, "plus"},
    {A::splitRight, "Split Right", C::shell, "d", cmd, "rectangle.split.2x1"},
    {A::splitDown, "Split Down", C::shell, "d", shift | cmd, "rectangle.split.1x2"},
    {A::closePane, "Close Pane", C::shell, "w", cmd, "xmark"},
    {A::closeTab, "Close Tab", C::shell, "w", opt | cmd, "xmark"},
    {A::closeWindow, "Close Window", C::shell, "w", shift | cmd, "xmark"},
    {A::duplicatePane, "Duplicate Session", C::shell, "", none, "plus.square.on.square"},
    {A::restartSession, "Restart Session", C::shell, "r", shift | cmd, "arrow.clockwise"},
    {A::renamePane, "Rename Session\u2026", C::shell, "", none, "pencil"},
    {A::renameTab, "Rename Tab\u2026", C::shell, "", none, "pencil"},
    {A::exportSession, "Export Session Text\u2026", C::shell, "", none, "square.and.arrow.up"},
    {A::saveWorkspace, "Save Workspace\u2026", C::shell, "s", cmd, "square.and.arrow.down"},
    {A::find, "Find\u2026", C::edit, "f", cmd, "magnifyingglass"},
    {A::findNext, "Find Next", C::edit, "g", cmd, "magnifyingglass"},
    {A::findPrevious, "Find Previous", C::edit, "g", shift | cmd, "magnifyingglass"},
    {A::clearScrollback, "Clear Scrollback", C::edit, "k", cmd, "eraser"},
    {A::selectAllOutput, "Select All Output", C::edit, "", none, "selection.pin.in.out"},
    {A::commandPalette, "Command Palette\u2026", C::view, "p", shift | cmd, "command"},
    {A::toggleSidebar, "Toggle Sidebar", C::view, "s", opt | cmd, "sidebar.left"},
    {A::toggleStatusBar, "Toggle Status Bar", C::view, "", none, "rectangle.bottomthird.inset.filled"},
    {A::togglePaneHeaders, "Toggle Pane Headers", C::view, "", none, "rectangle.topthird.inset.filled"},
    {A::toggleAssistant, "Rav Intelligence", C::view, "a", shift | cmd, "sparkles"},
    {A::toggleGit, "Git Context", C::view, "g", opt | cmd, "arrow.triangle.branch"},
    {A::toggleHosts, "SSH Hosts", C::view, "h", shift | cmd, "network"},
    {A::toggleSnippets, "Snippets", C::view, "s", shift | cmd, "text.badge.plus"},
    {A::zoomPane, "Zoom Pane", C::view, "return", shift | cmd, "arrow.up.left.and.arrow.down.right"},
    {A::focusMode, "Focus Mode", C::view, "m", ctrl | cmd, "moon"},
    {A::presentationMode, "Presentation Mode", C::view, "", none, "play.rectangle"},
    {A::workspaceFullScreen, "Full-Screen Workspace", C::view, "f", ctrl | shift | cmd,
     "rectangle.inset.filled.and.person.filled"},
    {A::toggleDensity, "Expanded Title Bar", C::view, "", none, "rectangle.expand.vertical"},
    {A::fontBigger, "Bigger Text", C::view, "=", cmd, "textformat.size.larger"},
    {A::fontSmaller, "Smaller Text", C::view, "-", cmd, "textformat.size.smaller"},
    {A::fontReset, "Default Text Size", C::view, "0", cmd, "textformat.size"},
    {A::focusLeft, "Focus Pane Left", C::panes, "left", opt | cmd, "arrow.left"},
    {A::focusRight, "Focus Pane Right", C::panes, "right", opt | cmd, "arrow.right"},
    {A::focusUp, "Focus Pane Above", C::panes, "up", opt | cmd, "arrow.up"},
    {A::focusDown, "Focus Pane Below", C::panes, "down", opt | cmd, "arrow.down"},
    {A::nextPane, "Next Pane", C::panes, "]", cmd, "chevron.right"},
    {A::previousPane, "Previous Pane", C::panes, "[", cmd, "chevron.left"},
    {A::resizeLeft, "Resize Pane Left", C::panes, "left", ctrl | cmd, "arrow.left.and.right"},
    {A::resizeRight, "Resize Pane Right", C::panes, "right", ctrl | cmd, "arrow.left.and.right"},
    {A::resizeUp, "Resize Pane Up", C::panes, "up", ctrl | cmd, "arrow.up.and.down"},
    {A::resizeDown, "Resize Pane Down", C::panes, "down", ctrl | cmd, "arrow.up.and.down"},
    {A::equalizePanes, "Equalize Panes", C::panes, "", none, "equal.square"},
    {A::toggleBroadcast, "Broadcast Input to Tab\u2026", C::panes, "i", opt | cmd,
     "dot.radiowaves.left.and.right"},
    {A::detachPane, "Move Pane to New Window", C::panes, "", none, "macwindow.on.rectangle"},
    {A::movePaneToNewTab, "Move Pane to New Tab", C::panes, "", none, "arrow.up.right.square"},
    {A::nextTab, "Next Tab", C::tabs, "]", shift | cmd, "chevron.right"},
    {A::previousTab, "Previous Tab", C::tabs, "[", shift | cmd, "chevron.left"},
    {A::detachTab, "Move Tab to New Window", C::tabs, "", none, "macwindow.on.rectangle"},
    {A::tab1, "", C::tabs, "", cmd, ""},
    {A::tab2, "", C::tabs, "", cmd, ""},
    {A::tab3, "", C::tabs, "", cmd, ""},
    {A::tab4, "", C::tabs, "", cmd, ""},
    {A::tab5, "", C::tabs, "", cmd, ""},
    {A::tab6, "", C::tabs, "", cmd, ""},
    {A::tab7, "", C::tabs, "", cmd, ""},
    {A::tab8, "", C::tabs, "", cmd, ""},
    {A::tab9, "", C::tabs, "", cmd, ""},
    {A::moveWindowToNextScreen, "Move Window to Next Display", C::window, "right", ctrl | opt | cmd,
     "display.2"},
    {A::mergeAllWindows, "Merge All Windows", C::window, "", none, "arrow.triangle.merge"},
    {A::toggleQuickTerminal, "Quick Terminal", C::window, "", none, "bolt"},
    {A::togglePrivateMode, "Private Mode", C::shell, "", none, "eye.slash"},
    {A::openSettings, "Settings\u2026", C::shell, ",", cmd, "gearshape"},
}};

constexpr bool inDeclarationOrder() {
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        if (static_cast<std::size_t>(catalogue[index].action) != index)
            return false;
    }
    return true;
}
static_assert(inDeclarationOrder(), "the catalogue is indexed by the action's case");
static_assert(CaseNames<AppAction>::names.size() == catalogue.size());

const Entry& entry(AppAction action) {
    return catalogue[static_cast<std::size_t>(action)];
}

bool isNumberedTab(AppAction action) {
    return action >= AppAction::tab1 && action <= AppAction::tab9;
}

// The digit of a numbered tab action: its name without the first three characters.
std::string tabDigit(AppAction action) {
    return std::string(caseText(action).substr(3));
}

} // namespace

namespace AppActions {

std::string title(AppAction action) {
    if (isNumberedTab(action))
        return "Select Tab " + tabDigit(action);
    return std::string(entry(action).title);
}

ActionCategory category(AppAction action) {
    return entry(action).category;
}

std::optional<KeyChord> defaultChord(AppAction action) {
    if (isNumberedTab(action))
        return KeyChord(tabDigit(action), KeyModifiers::command);
    const Entry& item = entry(action);
    if (item.key.empty())
        return std::nullopt;
    return KeyChord(item.key, item.modifiers);
}

std::optional<KeyChord> chord(AppAction action, const AppSettings& settings) {
    const auto bound = settings.keyBindings.find(std::string(caseText(action)));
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
    static const std::vector<AppAction> candidates{AppAction::splitRight,
                                                   AppAction::splitDown,
                                                   AppAction::commandPalette,
                                                   AppAction::toggleAssistant,
                                                   AppAction::toggleGit,
                                                   AppAction::toggleHosts,
                                                   AppAction::toggleSnippets,
                                                   AppAction::find,
                                                   AppAction::zoomPane,
                                                   AppAction::equalizePanes,
                                                   AppAction::toggleBroadcast,
                                                   AppAction::focusMode,
                                                   AppAction::workspaceFullScreen,
                                                   AppAction::saveWorkspace,
                                                   AppAction::newWindow};
    return candidates;
}

} // namespace AppActions
} // namespace ravlen
