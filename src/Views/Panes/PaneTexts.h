#pragma once
// What a pane's header and note say, decided from the model alone so the widgets only show it: the
// kind icon, the status item, the note and its button, the header's accessibility label and the name
// the rename sheet starts from.

#include "Support/Identifiers.h"

#include <optional>
#include <string>

namespace ravlen {

class AppModel;
class WindowState;

namespace PaneTexts {

// "network" for an ssh pane, "sparkle" for a command pane, "terminal" for a local shell (also the one an
// ssh pane opened because its profile was refused) or a pane the window's tabs do not describe.
std::string kindSymbol(const AppModel& model, const PaneID& pane);

// True only when the window holding the pane describes it as an ssh pane (whose restart tries the
// profile again, even while it runs a local shell in place of a refused one).
bool isSshPane(const AppModel& model, const PaneID& pane);

// The header's status item, the first that applies: a completion badge, a running job, or a plain
// text (the foreground process of a running session, else its status).
struct HeaderStatus {
    enum class Kind { completion, runningJob, plain };
    Kind kind = Kind::plain;
    std::string text;
    // A plain text of a session that is not running (or of a pane without one) takes the warning tone.
    bool warning = false;
    bool operator==(const HeaderStatus&) const = default;
};
HeaderStatus headerStatus(const AppModel& model, const PaneID& pane);

// "Pane ", the title, ", " and "task running", "idle" or "ended".
std::string headerAccessibilityLabel(const AppModel& model, const PaneID& pane);

// The note over the bottom of the terminal: the stored note, else the status of an exited or failed
// session, else none.
struct Note {
    std::string text;
    bool stored = false; // only a stored note can be dismissed
    bool operator==(const Note&) const = default;
};
std::optional<Note> note(const AppModel& model, const PaneID& pane);

// "Reconnect" for an ssh pane, "Restart" for others; none while the session runs or without one.
std::optional<std::string> noteAction(const AppModel& model, const PaneID& pane);

} // namespace PaneTexts
} // namespace ravlen
