// Commands proposed by the assistant or taken from snippets: left at a prompt for the user to run, or
// run after the user approved them, then kept in the history with their secrets masked.

#include "AppCore/AppModel.h"

#include "AIAssistant/SecretRedactor.h"

#include <QPointer>

namespace ravlen {

void AppModel::insert(const std::string& command, const PaneID& pane) {
    TerminalSession* target = panes_->session(pane);
    if (!target)
        return;
    // Only the user runs an inserted command: a line break or a control character such as bash's
    // operate-and-get-next (control-O) would run it on the spot. Not user input, so never mirrored.
    target->insertCommand(CommandText::forPrompt(command), false);
    if (WindowState* window = windows_->windowContaining(pane))
        focus(pane, *window);
}

void AppModel::requestRun(const std::string& command, const PaneID& pane, const std::string& source,
                          const std::string& title) {
    WindowState* window = windows_->windowContaining(pane);
    const TerminalSession* target = panes_->session(pane);
    if (!window || !target)
        return;
    CommandConfirmation confirmation;
    confirmation.title = title;
    confirmation.proposal =
        ProposedCommand::make(command, target->workingDirectory(), remoteHost(pane), false);
    confirmation.targetDescription = paneTitle(pane);
    QPointer<AppModel> model(this);
    confirmation.onApproved = [model, pane, source](const ApprovedCommand& approved) {
        if (model)
            model->runApprovedCommand(approved, pane, source);
    };
    confirmation.onCancelled = [] {};
    window->setSheet(SheetKind{SheetKind::CommandConfirm{std::move(confirmation)}});
}

void AppModel::runApprovedCommand(const ApprovedCommand& approved, const PaneID& pane,
                                  const std::string& source) {
    TerminalSession* target = panes_->session(pane);
    // The history lists commands that ran: a pane closed or ended meanwhile records nothing.
    if (!target || !target->status().isRunning())
        return;
    // The application's own write: not mirrored to broadcast targets, never fed to a line tracker.
    target->insertCommand(approved.text, true);

    // Text that could not be masked is never stored.
    const auto masked = SecretRedactor{}.redact(approved.text);
    if (!masked)
        return;
    const HistoryEntry entry{scheduler().now(), approved.text, approved.workingDirectory, approved.host,
                             source};
    state_->stores().history.append(entry, state_->settings().recordHistory, state_->settings().privateMode,
                                    [text = masked->text](const std::string&) { return text; });
}

} // namespace ravlen
