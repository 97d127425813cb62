/*
 * Holds the fixed facts about each action and looks them up by using the action's enum value as an
 * index into one table. Compile-time checks keep that table in step with the enum, so a lookup
 * needs no search. The numbered tab actions leave their title and symbol blank in the table and
 * have them built from the case name instead. Shortcuts are not in the table: a chord comes from
 * the user's settings first and from the default chords otherwise.
 */
#include "AppCore/AppAction.h"

#include "AppCore/DefaultChords.h"

#include <array>
#include <string>

namespace ravlen {

namespace {

// The views point at string literals, which live as long as the program, so the table can be built
// at compile time; the lookups hand out copies as strings.
struct Entry {
    AppAction action;
    std::string_view title; // empty for the numbered tab actions, which derive theirs
    ActionCategory category;
    std::string_view symbol;
};

using C = ActionCategory;
using A = AppAction;

// The whole catalogue in declaration order. The nine tab actions derive title and symbol from the
// digit at the end of their name. The default chords are the Linux desktop's, in DefaultChords.
constexpr std::array<Entry, 65> catalogue{{
    {A::newWindow, "New Window", C::shell, "macwindow.badge.plus"},
    {A::newTab, "New Tab", C::shell, "plus"},
    {A::splitRight, "Split Right", C::shell, "rectangle.split.2x1"},
    {A::splitDown, "Split Down", C::shell, "rectangle.split.1x2"},
    {A::closePane, "Close Pane", C::shell, "xmark"},
    {A::closeTab, "Close Tab", C::shell, "xmark"},
    {A::closeWindow, "Close Window", C::shell, "xmark"},
    {A::duplicatePane, "Duplicate Session", C::shell, "plus.square.on.square"},
    {A::restartSession, "Restart Session", C::shell, "arrow.clockwise"},
    {A::renamePane, "Rename Session\u2026", C::shell, "pencil"},
    {A::renameTab, "Rename Tab\u2026", C::shell, "pencil"},
    {A::exportSession, "Export Session Text\u2026", C::shell, "square.and.arrow.up"},
    {A::saveWorkspace, "Save Workspace\u2026", C::shell, "square.and.arrow.down"},
    {A::find, "Find\u2026", C::edit, "magnifyingglass"},
    {A::findNext, "Find Next", C::edit, "magnifyingglass"},
    {A::findPrevious, "Find Previous", C::edit, "magnifyingglass"},
    {A::clearScrollback, "Clear Scrollback", C::edit, "eraser"},
    {A::selectAllOutput, "Select All Output", C::edit, "selection.pin.in.out"},
    {A::commandPalette, "Command Palette\u2026", C::view, "command"},
    {A::toggleSidebar, "Toggle Sidebar", C::view, "sidebar.left"},
    {A::toggleStatusBar, "Toggle Status Bar", C::view, "rectangle.bottomthird.inset.filled"},
    {A::togglePaneHeaders, "Toggle Pane Headers", C::view, "rectangle.topthird.inset.filled"},
    {A::toggleAssistant, "Rav Intelligence", C::view, "sparkles"},
    {A::toggleGit, "Git Context", C::view, "arrow.triangle.branch"},
    {A::toggleHosts, "SSH Hosts", C::view, "network"},
    {A::toggleSnippets, "Snippets", C::view, "text.badge.plus"},
    {A::zoomPane, "Zoom Pane", C::view, "arrow.up.left.and.arrow.down.right"},
    {A::focusMode, "Focus Mode", C::view, "moon"},
    {A::presentationMode, "Presentation Mode", C::view, "play.rectangle"},
    {A::workspaceFullScreen, "Full-Screen Workspace", C::view, "rectangle.inset.filled.and.person.filled"},
    {A::toggleDensity, "Expanded Title Bar", C::view, "rectangle.expand.vertical"},
    {A::fontBigger, "Bigger Text", C::view, "textformat.size.larger"},
    {A::fontSmaller, "Smaller Text", C::view, "textformat.size.smaller"},
    {A::fontReset, "Default Text Size", C::view, "textformat.size"},
    {A::focusLeft, "Focus Pane Left", C::panes, "arrow.left"},
    {A::focusRight, "Focus Pane Right", C::panes, "arrow.right"},
    {A::focusUp, "Focus Pane Above", C::panes, "arrow.up"},
    {A::focusDown, "Focus Pane Below", C::panes, "arrow.down"},
    {A::nextPane, "Next Pane", C::panes, "chevron.right"},
    {A::previousPane, "Previous Pane", C::panes, "chevron.left"},
    {A::resizeLeft, "Resize Pane Left", C::panes, "arrow.left.and.right"},
    {A::resizeRight, "Resize Pane Right", C::panes, "arrow.left.and.right"},
    {A::resizeUp, "Resize Pane Up", C::panes, "arrow.up.and.down"},
    {A::resizeDown, "Resize Pane Down", C::panes, "arrow.up.and.down"},
    {A::equalizePanes, "Equalize Panes", C::panes, "equal.square"},
    {A::toggleBroadcast, "Broadcast Input to Tab\u2026", C::panes, "dot.radiowaves.left.and.right"},
    {A::detachPane, "Move Pane to New Window", C::panes, "macwindow.on.rectangle"},
    {A::movePaneToNewTab, "Move Pane to New Tab", C::panes, "arrow.up.right.square"},
    {A::nextTab, "Next Tab", C::tabs, "chevron.right"},
    {A::previousTab, "Previous Tab", C::tabs, "chevron.left"},
    {A::detachTab, "Move Tab to New Window", C::tabs, "macwindow.on.rectangle"},
    {A::tab1, "", C::tabs, ""},
    {A::tab2, "", C::tabs, ""},
    {A::tab3, "", C::tabs, ""},
    {A::tab4, "", C::tabs, ""},
    {A::tab5, "", C::tabs, ""},
    {A::tab6, "", C::tabs, ""},
    {A::tab7, "", C::tabs, ""},
    {A::tab8, "", C::tabs, ""},
    {A::tab9, "", C::tabs, ""},
    {A::moveWindowToNextScreen, "Move Window to Next Display", C::window, "display.2"},
    {A::mergeAllWindows, "Merge All Windows", C::window, "arrow.triangle.merge"},
    {A::toggleQuickTerminal, "Quick Terminal", C::window, "bolt"},
    {A::togglePrivateMode, "Private Mode", C::shell, "eye.slash"},
    {A::openSettings, "Settings\u2026", C::shell, "gearshape"},
}};

// True when each entry sits at the index equal to its action's value. Swapping two entries breaks
// this, and so does leaving one out: the array would fill its last place with a zero action,
// newWindow, which does not equal index 64.
constexpr bool inDeclarationOrder() {
    for (std::size_t index = 0; index < catalogue.size(); ++index) {
        if (static_cast<std::size_t>(catalogue[index].action) != index)
            return false;
    }
    return true;
}
// Without this, an entry out of place would silently give one action another's title, menu and
// symbol.
static_assert(inDeclarationOrder(), "the catalogue is indexed by the action's case");
// Compares the counts only, not the order of the names. A new action therefore goes at the same
// position in the enum, the names and the catalogue, and both array sizes grow with it.
static_assert(CaseNames<AppAction>::names.size() == catalogue.size());

// The index is not range-checked, so the action must be a real case of the enum, not a number cast
// to it.
const Entry& entry(AppAction action) {
    return catalogue[static_cast<std::size_t>(action)];
}

// Relies on the nine tab cases standing together in the enum. A case inserted between them would
// be taken for a tab and get its title and symbol from its name.
bool isNumberedTab(AppAction action) {
    return action >= AppAction::tab1 && action <= AppAction::tab9;
}

// The digit of a numbered tab action: its name without the first three characters.
std::string tabDigit(AppAction action) {
    // "tab3" gives "3". For another action this would return a meaningless tail ("find" gives
    // "d"), so callers check isNumberedTab first.
    return std::string(caseText(action).substr(3));
}

} // namespace

namespace AppActions {

std::string title(AppAction action) {
    // The numbered tabs must be handled before the table is read, since their title there is
    // empty; tab3 becomes "Select Tab 3".
    if (isNumberedTab(action))
        return "Select Tab " + tabDigit(action);
    return std::string(entry(action).title);
}

ActionCategory category(AppAction action) {
    return entry(action).category;
}

// Ignores the user's settings; chord() falls back to this when they hold no binding for the
// action.
std::optional<KeyChord> defaultChord(AppAction action) {
    return DefaultChords::forAction(action);
}

std::optional<KeyChord> chord(AppAction action, const AppSettings& settings) {
    // Bindings are keyed by the case name, so renaming a case would leave a user's stored binding
    // unfound and bring the default back.
    const auto bound = settings.keyBindings.find(std::string(caseText(action)));
    if (bound != settings.keyBindings.end())
        return bound->second;
    // Reached only when the settings have no entry at all. Neither path compares the chord with
    // those of other actions, so two actions can return the same one.
    return defaultChord(action);
}

std::string symbol(AppAction action) {
    // As with the title, the table's symbol is empty for these; tab3 becomes "3.square".
    if (isNumberedTab(action))
        return tabDigit(action) + ".square";
    return std::string(entry(action).symbol);
}

const std::vector<AppAction>& toolbarCandidates() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid and callers share one list. The order here is independent of the catalogue's:
    // New Window comes first there and last here.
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
