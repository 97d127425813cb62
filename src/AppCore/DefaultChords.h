#pragma once
// The chords Ravlen answers out of the box on the Linux desktop: one per catalogue action that has one,
// and those of the standard commands (quit, copy, paste, select all, minimise, full screen). They
// follow the Linux terminal convention: Ctrl+Shift is the application's modifier, since Ctrl alone and
// Alt alone belong to the shell and the programs it runs, and Super belongs to the desktop. None is a
// chord a stock desktop keeps for itself (`reservedChords`), and no two commands share one.

#include "SettingsModel/KeyChord.h"

#include <optional>
#include <span>
#include <string_view>

namespace ravlen {

enum class AppAction;

// The platform commands the menus offer beside the catalogue's actions.
enum class StandardCommand { quit, copy, paste, selectAll, minimize, enterFullScreen };

struct ReservedChord {
    std::string_view chord;      // canonical text
    std::string_view reservedBy; // the desktops whose stock configuration takes it
};

namespace DefaultChords {

std::optional<KeyChord> forAction(AppAction action);
std::optional<KeyChord> forCommand(StandardCommand command);

// Chords GNOME, KDE Plasma, Xfce or openbox take before any application sees them, apart from the
// Super chords, which no default uses at all.
std::span<const ReservedChord> reservedChords();
// Whether a stock desktop takes the chord: it is on the list, or it holds Super.
bool isReserved(const KeyChord& chord);

} // namespace DefaultChords
} // namespace ravlen
