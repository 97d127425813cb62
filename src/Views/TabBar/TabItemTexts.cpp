/*
 * Derives what a tab item displays from the tab model and the sessions of its panes. Nothing is
 * stored between calls, so a caller notices a change by asking again and comparing. The activity
 * and the finished command look across the panes of the layout, while the rest of the subtitle
 * speaks for the focus pane alone.
 */
#include "Views/TabBar/TabItemTexts.h"

#include "AppCore/Formatters.h"
#include "AppCore/PanePresentation.h"
#include "AppCore/PaneSessions.h"
#include "WorkspaceKit/TabModel.h"

namespace ravlen::TabItemTexts {

std::optional<PaneID> focusPane(const TabModel& tab) {
    if (tab.focusedPane) {
        return tab.focusedPane;
    }
    return tab.layout.firstPane();
}

// Both flags are gathered over all panes before deciding. One ended session beside a running one
// without a job gives idle; a tab in which no pane has a session gives ended.
SessionActivity activity(const TabModel& tab, const PaneSessions& panes) {
    bool live = false;
    bool busy = false;
    for (const PaneID& pane : tab.layout.panes()) {
        const TerminalSession* session = panes.session(pane);
        if (session == nullptr) {
            continue;
        }
        const SessionStatus::Kind kind = session->status().kind;
        live = live || kind == SessionStatus::Kind::running || kind == SessionStatus::Kind::notStarted;
        busy = busy || session->hasForegroundJob();
    }
    if (!live) {
        return SessionActivity::ended;
    }
    return busy ? SessionActivity::busy : SessionActivity::idle;
}

std::optional<CommandCompletion> completion(const TabModel& tab, const PaneSessions& panes) {
    for (const PaneID& pane : tab.layout.panes()) {
        const auto found = panes.completions().find(pane);
        if (found != panes.completions().end()) {
            return found->second;
        }
    }
    return std::nullopt;
}

// The cases are tried in order of precedence, so a finished command in any pane hides the focus
// pane's status and program.
QString subtitle(const TabModel& tab, const PaneSessions& panes, const PanePresentation& shown) {
    if (const auto finished = completion(tab, panes)) {
        return QString::fromStdString(Formatters::completion(*finished));
    }
    const std::optional<PaneID> pane = focusPane(tab);
    const TerminalSession* session = pane ? panes.session(*pane) : nullptr;
    if (session == nullptr) {
        return QStringLiteral(" ");
    }
    const SessionStatus& status = session->status();
    if (status.kind != SessionStatus::Kind::running && status.kind != SessionStatus::Kind::notStarted) {
        return QString::fromStdString(status.label());
    }
    // With the program "vim" and the host "build" the line reads "vim · build". The pane can be
    // dereferenced here because a session was found for it.
    std::string text = session->foregroundProcessName().value_or("shell");
    if (const auto host = shown.remoteHost(*pane)) {
        text += " · " + *host;
    }
    return QString::fromStdString(text);
}

QString accessibilityLabel(const QString& title, SessionActivity activity) {
    // The qualified call goes to the function in the outer namespace that words the activity
    // alone, not back to this one.
    return QStringLiteral("Tab ") + title + QStringLiteral(", ") + ravlen::accessibilityLabel(activity);
}

QString paneCountLabel(std::size_t count) {
    return QString::number(count) + QStringLiteral(" panes");
}

} // namespace ravlen::TabItemTexts
