// What follows a pane's process ending, and the notifications of the model.

#include "AppCore/PaneSessions.h"

#include "AppCore/AppState.h"
#include "AppCore/SshExitNote.h"
#include "TerminalCore/TerminalSession.h"

namespace ravlen {

void PaneSessions::sessionDidExit(const PaneID& pane, PTYExitStatus status) {
    bumpTick();
    if (terminating_)
        return;
    const TerminalSession* ended = session(pane);
    // A local shell that stood in for a refused profile ends as any local shell does: its note, which
    // says why it was opened, stays.
    const std::optional<std::string> host = sshHost(pane);
    if (!ended || !host)
        return;
    const auto profile = sshProfiles_.find(pane);
    const std::optional<std::string> proxyJump =
        profile == sshProfiles_.end() ? std::nullopt : profile->second.proxyJump;
    setPaneNote(pane, SshExitNote::note(*host, ended->bufferText(), status, proxyJump));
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
