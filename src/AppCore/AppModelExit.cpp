// What follows a pane's process ending, and the notifications of the model.

#include "AppCore/AppModel.h"

#include "AppCore/SshExitNote.h"

namespace ravlen {

// An exit bumps the tick in any case, but only an SSH pane whose descriptor and session can still
// be found gets a note, made from the session's text and the exit status, and postNotification
// sends the same text on only if its checks let it through.
void AppModel::sessionDidExit(const PaneID& pane, PTYExitStatus status) {
    bumpTick();
    if (isTerminating_)
        return;
    const PaneDescriptor* paneDescriptor = descriptor(pane);
    const TerminalSession* ended = session(pane);
    if (!paneDescriptor || !ended)
        return;
    const auto* ssh = std::get_if<SessionKind::Ssh>(&paneDescriptor->kind.value);
    if (!ssh)
        return;
    setPaneNote(pane, SshExitNote::note(ssh->hostAlias, ended->bufferText(), status));
    postNotification("SSH session ended", paneNotes_.at(pane));
}

void AppModel::postNotification(const std::string& title, const std::string& body) {
    if (!settings_.notifyOnLongCommand)
        return;
    if (!environment_.notifier || !environment_.notifier->authorized())
        return;
    if (settings_.privateMode)
        return;
    // If isAppActive is not set, the application counts as inactive and the notification goes out.
    if (environment_.isAppActive && environment_.isAppActive())
        return;
    environment_.notifier->post(title, body);
}

} // namespace ravlen
