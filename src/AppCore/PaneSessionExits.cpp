// What follows a pane's process ending, and the notifications of the model.

#include "AppCore/PaneSessions.h"

#include "AppCore/AppModel.h"

#include "AppCore/SshExitNote.h"

namespace ravlen {

void PaneSessions::sessionDidExit(const PaneID& pane, PTYExitStatus status) {
    bumpTick();
    if (app_.isTerminating())
        return;
    const PaneDescriptor* paneDescriptor = app_.windows().descriptor(pane);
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
    if (!app_.state().settings().notifyOnLongCommand)
        return;
    if (!app_.environment().notifier || !app_.environment().notifier->authorized())
        return;
    if (app_.state().settings().privateMode)
        return;
    if (app_.environment().isAppActive && app_.environment().isAppActive())
        return;
    app_.environment().notifier->post(title, body);
}

} // namespace ravlen
