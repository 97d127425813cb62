// What follows a pane's process ending, and the notifications of the model.

#include "AppCore/PaneSessions.h"

#include "AppCore/AppState.h"
#include "AppCore/SshExitNote.h"
#include "AppCore/WindowState.h"
#include "TerminalCore/TerminalSession.h"

namespace ravlen {

void PaneSessions::sessionDidExit(const PaneID& pane, PTYExitStatus status) {
    bumpTick();
    if (terminating_)
        return;
    const PaneDescriptor* paneDescriptor = lookups_.descriptor(pane);
    const TerminalSession* ended = session(pane);
    if (!paneDescriptor || !ended)
        return;
    const auto* ssh = std::get_if<SessionKind::Ssh>(&paneDescriptor->kind.value);
    if (!ssh)
        return;
    setPaneNote(pane, SshExitNote::note(ssh->hostAlias, ended->bufferText(), status));
    postNotification("SSH session ended", paneNotes_.at(pane));
}

void PaneSessions::postNotification(const std::string& title, const std::string& body) {
    if (!state_.settings().notifyOnLongCommand)
        return;
    if (!environment_.notifier || !environment_.notifier->authorized())
        return;
    if (state_.settings().privateMode)
        return;
    if (environment_.isAppActive && environment_.isAppActive())
        return;
    environment_.notifier->post(title, body);
}

} // namespace ravlen
