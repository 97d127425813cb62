#include "AppCore/DefaultChords.h"

#include "AppCore/AppAction.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace ravlen {

namespace {

struct ActionChord {
    AppAction action;
    std::string_view chord; // canonical text; empty: no default
};

using A = AppAction;

// How the table was made. The design's command key becomes Ctrl+Shift, its other modifiers stay
// (option is Alt). Where two actions would then share a chord, the rarer one adds Alt. Where a
// habit of the other Linux terminals exists it wins (Ctrl+Shift+T/N/W/F/G/H/C/V/P/K/Q, Ctrl+PageUp
// and PageDown for tabs, Alt+N for tab N, Ctrl+plus/minus/0 for the text size, Ctrl+comma for the
// settings, F11 for full screen). Four places needed more than that:
// - Ctrl+Alt+Shift+arrows are GNOME's and Xfce's "move window to workspace", so the focus moves
//   with Ctrl+Shift+arrows (the more frequent of the two arrow families) and the panes resize
//   with Ctrl+Alt+Shift+H/J/K/L in vi's directions.
// - Save Workspace, Snippets and the sidebar all came out on S: the sidebar takes B, the side bar
//   key of the editors.
// - SSH Hosts lost its H to Find Previous and then to resizing: it takes N, for its network symbol.
// - Close Window is Ctrl+Shift+Q elsewhere, which quits here: the rarer close adds Alt. Moving the
//   window to the next display cannot use Ctrl+Alt+Shift+Right (reserved): it takes "next", the
//   right bracket, with Alt.
// Ctrl+Shift+PageUp and PageDown (moving a tab, elsewhere) stay unbound: no action moves a tab.
constexpr std::array<ActionChord, 65> actionChords{{
    {A::newWindow, "ctrl+shift+n"},
    {A::newTab, "ctrl+shift+t"},
    {A::splitRight, "ctrl+shift+d"},
    {A::splitDown, "ctrl+opt+shift+d"},
    {A::closePane, "ctrl+shift+w"},
    {A::closeTab, "ctrl+opt+shift+w"},
    {A::closeWindow, "ctrl+opt+shift+q"},
    {A::duplicatePane, ""},
    {A::restartSession, "ctrl+shift+r"},
    {A::renamePane, ""},
    {A::renameTab, ""},
    {A::exportSession, ""},
    {A::saveWorkspace, "ctrl+shift+s"},
    {A::find, "ctrl+shift+f"},
    {A::findNext, "ctrl+shift+g"},
    {A::findPrevious, "ctrl+shift+h"},
    {A::clearScrollback, "ctrl+shift+k"},
    {A::selectAllOutput, ""},
    {A::commandPalette, "ctrl+shift+p"},
    {A::toggleSidebar, "ctrl+opt+shift+b"},
    {A::toggleStatusBar, ""},
    {A::togglePaneHeaders, ""},
    {A::toggleAssistant, "ctrl+shift+a"},
    {A::toggleGit, "ctrl+opt+shift+g"},
    {A::toggleHosts, "ctrl+opt+shift+n"},
    {A::toggleSnippets, "ctrl+opt+shift+s"},
    {A::zoomPane, "ctrl+shift+return"},
    {A::focusMode, "ctrl+shift+m"},
    {A::presentationMode, ""},
    {A::workspaceFullScreen, "ctrl+opt+shift+f"},
    {A::toggleDensity, ""},
    {A::fontBigger, "ctrl++"},
    {A::fontSmaller, "ctrl+-"},
    {A::fontReset, "ctrl+0"},
    {A::focusLeft, "ctrl+shift+left"},
    {A::focusRight, "ctrl+shift+right"},
    {A::focusUp, "ctrl+shift+up"},
    {A::focusDown, "ctrl+shift+down"},
    {A::nextPane, "ctrl+shift+]"},
    {A::previousPane, "ctrl+shift+["},
    {A::resizeLeft, "ctrl+opt+shift+h"},
    {A::resizeRight, "ctrl+opt+shift+l"},
    {A::resizeUp, "ctrl+opt+shift+k"},
    {A::resizeDown, "ctrl+opt+shift+j"},
    {A::equalizePanes, ""},
    {A::toggleBroadcast, "ctrl+opt+shift+i"},
    {A::detachPane, ""},
    {A::movePaneToNewTab, ""},
    {A::nextTab, "ctrl+pagedown"},
    {A::previousTab, "ctrl+pageup"},
    {A::detachTab, ""},
    {A::tab1, "opt+1"},
    {A::tab2, "opt+2"},
    {A::tab3, "opt+3"},
    {A::tab4, "opt+4"},
    {A::tab5, "opt+5"},
    {A::tab6, "opt+6"},
    {A::tab7, "opt+7"},
    {A::tab8, "opt+8"},
    {A::tab9, "opt+9"},
    {A::moveWindowToNextScreen, "ctrl+opt+shift+]"},
    {A::mergeAllWindows, ""},
    {A::toggleQuickTerminal, ""},
    {A::togglePrivateMode, ""},
    {A::openSettings, "ctrl+,"},
}};

constexpr bool inDeclarationOrder() {
    for (std::size_t index = 0; index < actionChords.size(); ++index) {
        if (static_cast<std::size_t>(actionChords[index].action) != index)
            return false;
    }
    return true;
}
static_assert(inDeclarationOrder(), "the chord table is indexed by the action's case");

// Select All and Minimize met the assistant's and Focus Mode's chords and, being rarer, add Alt.
constexpr std::array<std::string_view, 6> commandChords{
    "ctrl+shift+q",     // quit
    "ctrl+shift+c",     // copy: what the terminal view answers itself
    "ctrl+shift+v",     // paste: likewise
    "ctrl+opt+shift+a", // select all
    "ctrl+opt+shift+m", // minimize
    "f11",              // enter full screen
};

// Taken from each desktop's stock configuration:
// - GNOME: gsettings-desktop-schemas' org.gnome.desktop.wm.keybindings (with Debian's Alt+F1
//   override), gnome-shell's org.gnome.shell.keybindings, gnome-settings-daemon's media keys.
// - KDE Plasma: the default global shortcuts of kwin, ksmserver (Plasma 5 and the KDE 4 ones older
//   installations keep), plasmashell, krunner, Klipper and Konsole's launcher.
// - Xfce: xfce4-settings' default xfce4-keyboard-shortcuts.xml (commands and xfwm4).
// - openbox: the stock /etc/xdg/openbox/rc.xml.
// Only chords our chord texts can name are listed: Delete (Ctrl+Alt+Delete and its Shift form),
// Insert, Print and the keypad keys are taken too, but no chord text names them.
constexpr std::array<ReservedChord, 58> reserved{{
    {"ctrl+opt+left", "GNOME, Xfce, openbox"},
    {"ctrl+opt+right", "GNOME, Xfce, openbox"},
    {"ctrl+opt+up", "GNOME, Xfce, openbox"},
    {"ctrl+opt+down", "GNOME, Xfce, openbox"},
    {"ctrl+opt+shift+left", "GNOME, Xfce"},
    {"ctrl+opt+shift+right", "GNOME, Xfce"},
    {"ctrl+opt+shift+up", "GNOME, Xfce"},
    {"ctrl+opt+shift+down", "GNOME"},
    {"opt+shift+left", "openbox"},
    {"opt+shift+right", "openbox"},
    {"opt+shift+up", "openbox"},
    {"opt+shift+down", "openbox"},
    {"ctrl+opt+shift+r", "GNOME"},
    {"ctrl+opt+tab", "GNOME, openbox"},
    {"ctrl+opt+shift+tab", "GNOME"},
    {"ctrl+opt+escape", "GNOME, KDE Plasma, Xfce"},
    {"ctrl+opt+shift+escape", "GNOME"},
    {"ctrl+escape", "KDE Plasma, Xfce"},
    {"ctrl+shift+escape", "Xfce"},
    {"opt+tab", "GNOME, KDE Plasma, Xfce, openbox"},
    {"opt+shift+tab", "GNOME, KDE Plasma, Xfce, openbox"},
    {"opt+escape", "GNOME, openbox"},
    {"opt+shift+escape", "GNOME"},
    {"opt+`", "GNOME, KDE Plasma"},
    {"opt+shift+`", "GNOME, KDE Plasma"},
    {"opt+space", "GNOME, KDE Plasma, Xfce, openbox"},
    {"opt+f1", "GNOME, Xfce"},
    {"opt+f2", "GNOME, KDE Plasma, Xfce"},
    {"opt+f3", "KDE Plasma, Xfce"},
    {"opt+f4", "GNOME, KDE Plasma, Xfce, openbox"},
    {"opt+f5", "GNOME"},
    {"opt+f6", "GNOME, Xfce"},
    {"opt+shift+f6", "GNOME"},
    {"opt+f7", "GNOME, Xfce"},
    {"opt+f8", "GNOME, Xfce"},
    {"opt+f9", "Xfce"},
    {"opt+f10", "GNOME, Xfce"},
    {"opt+f11", "Xfce"},
    {"opt+f12", "Xfce"},
    {"opt+shift+f2", "KDE Plasma"},
    {"opt+shift+f12", "KDE Plasma"},
    {"opt+shift+pageup", "Xfce"},
    {"opt+shift+pagedown", "Xfce"},
    {"ctrl+opt+shift+pageup", "KDE Plasma"},
    {"ctrl+opt+shift+pagedown", "KDE Plasma"},
    {"ctrl+opt+home", "Xfce"},
    {"ctrl+opt+end", "Xfce"},
    {"ctrl+opt+a", "KDE Plasma"},
    {"ctrl+opt+d", "Xfce"},
    {"ctrl+opt+f", "Xfce"},
    {"ctrl+opt+l", "Xfce"},
    {"ctrl+opt+t", "KDE Plasma, Xfce"},
    {"ctrl+opt+r", "KDE Plasma"},
    {"ctrl+opt+v", "KDE Plasma"},
    {"ctrl+opt+x", "KDE Plasma"},
    // Ctrl+F1 to F12 (workspaces in KDE Plasma and Xfce, present windows and the desktop in KDE
    // Plasma) and Ctrl+Alt+1 to 9 (Xfce's workspaces) are matched by `takenFamily` below.
    {"ctrl+f1", "KDE Plasma, Xfce"},
    {"ctrl+f12", "KDE Plasma, Xfce"},
    {"ctrl+opt+1", "Xfce"},
}};

// The whole families the list abbreviates: Ctrl+F1 to Ctrl+F12 and Ctrl+Alt+1 to Ctrl+Alt+9.
bool takenFamily(const KeyChord& chord) {
    const KeyModifiers ctrl = KeyModifiers::control;
    const KeyModifiers ctrlAlt = KeyModifiers::control | KeyModifiers::option;
    const bool functionKey = chord.key.size() >= 2 && chord.key.front() == 'f' &&
                             std::all_of(chord.key.begin() + 1, chord.key.end(),
                                         [](char digit) { return digit >= '0' && digit <= '9'; });
    if (chord.modifiers == ctrl && functionKey)
        return true;
    return chord.modifiers == ctrlAlt && chord.key.size() == 1 && chord.key[0] >= '1' && chord.key[0] <= '9';
}

const std::vector<std::optional<KeyChord>>& parsedActionChords() {
    static const std::vector<std::optional<KeyChord>> chords = [] {
        std::vector<std::optional<KeyChord>> result;
        for (const ActionChord& entry : actionChords)
            result.push_back(entry.chord.empty() ? std::nullopt : KeyChord::parse(entry.chord));
        return result;
    }();
    return chords;
}

} // namespace

namespace DefaultChords {

std::optional<KeyChord> forAction(AppAction action) {
    return parsedActionChords()[static_cast<std::size_t>(action)];
}

std::optional<KeyChord> forCommand(StandardCommand command) {
    return KeyChord::parse(commandChords[static_cast<std::size_t>(command)]);
}

std::span<const ReservedChord> reservedChords() {
    return reserved;
}

bool isReserved(const KeyChord& chord) {
    if (chord.modifiers.contains(KeyModifiers::command) || takenFamily(chord))
        return true;
    return std::any_of(reserved.begin(), reserved.end(),
                       [&](const ReservedChord& entry) { return KeyChord::parse(entry.chord) == chord; });
}

} // namespace DefaultChords
} // namespace ravlen
