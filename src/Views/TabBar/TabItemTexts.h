#pragma once
// What a tab item shows, derived from the tab, its sessions and their titles at every update: the pane it
// speaks for, the whole tab's activity, its newest finished command, the subtitle line and the spoken labels.

#include "AppCore/CommandCompletion.h"
#include "Support/Identifiers.h"
#include "Views/Kit/SessionActivity.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace ravlen {

class PanePresentation;
class PaneSessions;
struct TabModel;

namespace TabItemTexts {

// The tab's focused pane, else the first pane of its layout.
std::optional<PaneID> focusPane(const TabModel& tab);
// Over the sessions of the tab's panes (panes without one ignored): ended when none runs or waits to
// start, else busy when any has a foreground job, else idle.
SessionActivity activity(const TabModel& tab, const PaneSessions& panes);
// The first finished-command badge of the tab's panes, in layout order.
std::optional<CommandCompletion> completion(const TabModel& tab, const PaneSessions& panes);
// The second line of an expanded tab: the finished command, else a blank that keeps the line's
// height, else the status of an ended session, else the foreground program (or "shell") and the host.
QString subtitle(const TabModel& tab, const PaneSessions& panes, const PanePresentation& shown);
// "Tab " + title + ", " + "idle", "task running" or "ended".
QString accessibilityLabel(const QString& title, SessionActivity activity);
// "3 panes".
QString paneCountLabel(std::size_t count);

} // namespace TabItemTexts

} // namespace ravlen
