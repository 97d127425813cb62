// Pane sessions: what a pane launches, making and wiring its session, starting it and forgetting it.

#include "AppCore/AppModel.h"

#include "SSHKit/SSHCommandBuilder.h"

#include <QPointer>

#include <variant>

namespace ravlen {

// A session is registered in two maps that must change together: sessions_ leads from the pane to
// the session, paneByView_ from the session's view back to the pane. ensureSession turns the
// pane's kind into a launch request, then creates, wires and registers the session without
// starting it; startIfNeeded does that as a separate step. discardSession takes the session out of
// both maps and clears the pane's note and badge. An SSH profile that gives no valid command does
// not stop the launch: a local shell is used, and the reason becomes the pane's note.
AppModel::LaunchPlan AppModel::launchRequest(const SessionKind& kind) const {
    // A shell path set on the pane itself wins over the one in the settings.
    if (const auto* shell = std::get_if<SessionKind::LocalShell>(&kind.value))
        return {LaunchRequest::shell(shell->path ? shell->path : settings_.shellPath, settings_.loginShell),
                {}};
    if (const auto* command = std::get_if<SessionKind::Command>(&kind.value))
        return {LaunchRequest::commandLine(command->line, settings_.shellPath), {}};

    // std::get throws if the kind is not Ssh, so a further kind of session needs its own branch
    // above this line.
    const std::string& alias = std::get<SessionKind::Ssh>(kind.value).hostAlias;
    const auto hosts = SSHHostProfile::merge(configHosts_, manualHosts_);
    std::optional<SSHHostProfile> profile;
    for (const SSHHostProfile& candidate : hosts) {
        // The first match by host or label is taken, so the order of the merged list decides when
        // two profiles share a name.
        if (candidate.host == alias || candidate.label == alias) {
            profile = candidate;
            break;
        }
    }
    if (!profile) {
        // ssh resolves an unknown alias through its own configuration.
        profile = SSHHostProfile{};
        profile->id = Uuid::random();
        profile->label = alias;
        profile->host = alias;
    }
    auto command = SSHCommandBuilder::sshCommand(*profile);
    if (!command) {
        return {LaunchRequest::shell(settings_.shellPath, settings_.loginShell),
                "The SSH profile \u201C" + alias + "\u201D is not valid (" + command.error().description() +
                    "). A local shell was opened instead."};
    }
    return {LaunchRequest::program(command->executable, command->arguments), {}};
}

// Returns the session the pane already has, so repeated calls do not launch a second one.
TerminalSession* AppModel::ensureSession(const PaneDescriptor& descriptor) {
    if (TerminalSession* existing = session(descriptor.id))
        return existing;
    LaunchPlan plan = launchRequest(descriptor.kind);
    // The pane's own directory comes first, the startup directory from the settings second.
    const auto directory =
        descriptor.workingDirectory ? descriptor.workingDirectory : settings_.startupDirectory;
    auto* created =
        new TerminalSession(descriptor.id, std::move(plan.request), directory, {},
                            static_cast<int>(settings_.scrollbackLines), appVersion_, scheduler(), this);
    // The settings are applied and the signals connected before the maps make the session visible
    // to other methods.
    created->apply(settings_, theme());
    wireSession(*created, descriptor.id);
    sessions_[descriptor.id] = created;
    paneByView_[created->view()] = descriptor.id;
    // Present only when the launch fell back to a local shell.
    if (plan.problem)
        setPaneNote(descriptor.id, std::move(plan.problem));
    return created;
}

// The handlers hold the pane's id, not its window, and look the window up when called. They keep
// working after the pane moves to another window.
void AppModel::wireSession(TerminalSession& created, const PaneID& pane) {
    // Connected with the model as context, so nothing arrives once it is gone.
    connect(&created, &TerminalSession::userInputSent, this,
            [this, pane](const std::string& bytes) { handleUserInput(pane, bytes); });
    connect(&created, &TerminalSession::exited, this,
            [this, pane](PTYExitStatus status) { sessionDidExit(pane, status); });
    wireLinksAndClipboard(created, pane);
    wireJobFeedback(created, pane);
    connect(&created, &TerminalSession::bellCountChanged, this, &AppModel::bumpTick);
    wirePastes(created, pane);
    // The view's callbacks below are plain functions, not connections, so Qt does not drop them
    // with the model; they have to check for it themselves.
    QPointer<AppModel> model(this);
    created.view()->onTextDrop = [model, pane](const QString& text, QPointF point) {
        if (model)
            model->dropText(pane, text.toStdString(), point.x(), point.y());
    };
    created.view()->contextMenuProvider = [model, pane]() -> QMenu* {
        if (!model || !model->shell())
            return nullptr;
        WindowState* window = model->windowContaining(pane);
        if (!window)
            return nullptr;
        // Giving the pane the focus may run code that closes the window. It is looked up again by
        // id afterwards, and no menu is shown if it is gone.
        const WindowID windowID = window->id();
        model->focus(pane, *window);
        window = model->windowWithID(windowID);
        return window ? model->shell()->makeContextMenu(pane, *window) : nullptr;
    };
}

// Acts only on a session that was never started; one that is running or has ended is left alone.
void AppModel::startIfNeeded(const PaneID& pane) {
    TerminalSession* target = session(pane);
    if (!target || target->status().kind != SessionStatus::Kind::notStarted)
        return;
    target->start();
    const PaneDescriptor* paneDescriptor = descriptor(pane);
    // The startup command is meant for local shells. The pane's kind is checked, not what was
    // launched, so an SSH pane that fell back to a local shell does not get it either.
    if (!paneDescriptor || !std::holds_alternative<SessionKind::LocalShell>(paneDescriptor->kind.value))
        return;
    // The application's own write: not user input, so never mirrored to broadcast targets.
    if (!settings_.startupCommand.empty() && target->status().isRunning())
        target->send(settings_.startupCommand + "\r");
}

// Also works for a pane without a session: the note and the badge are cleared in either case.
void AppModel::discardSession(const PaneID& pane) {
    if (TerminalSession* gone = session(pane)) {
        // Erased while the session can still name its view; otherwise paneForView would go on
        // finding this pane for a deleted view.
        paneByView_.erase(gone->view());
        gone->terminate();
        sessions_.erase(pane);
        // Deleted on the next turn: the discard may come from inside one of its own view's handlers.
        gone->disconnect(this);
        gone->deleteLater();
    }
    setPaneNote(pane, std::nullopt);
    // Changed in a copy and handed over whole, so setCompletions sees the old and the new state.
    auto completions = completions_;
    completions.erase(pane);
    setCompletions(std::move(completions));
}

TerminalSession* AppModel::session(const PaneID& pane) const {
    const auto found = sessions_.find(pane);
    return found == sessions_.end() ? nullptr : found->second;
}

std::optional<PaneID> AppModel::paneForView(const QObject* view) const {
    const auto found = paneByView_.find(view);
    if (found == paneByView_.end())
        return std::nullopt;
    return found->second;
}

std::vector<TerminalSession*> AppModel::busySessions() const {
    std::vector<TerminalSession*> busy;
    for (const auto& [pane, candidate] : sessions_) {
        if (candidate->isBusy())
            busy.push_back(candidate);
    }
    return busy;
}

// The descriptor belongs to the window's tab, so use the pointer before the tabs change. Null if
// no window holds the pane.
const PaneDescriptor* AppModel::descriptor(const PaneID& pane) const {
    const WindowState* window = windowContaining(pane);
    if (!window)
        return nullptr;
    const auto index = window->tabIndex(pane);
    return index ? window->tabs()[*index].descriptor(pane) : nullptr;
}

// An SSH pane answers with the alias it was set up with; what the session reports is asked only
// for other panes.
std::optional<std::string> AppModel::remoteHost(const PaneID& pane) const {
    if (const PaneDescriptor* paneDescriptor = descriptor(pane)) {
        if (const auto* ssh = std::get_if<SessionKind::Ssh>(&paneDescriptor->kind.value))
            return ssh->hostAlias;
    }
    if (const TerminalSession* paneSession = session(pane))
        return paneSession->reportedRemoteHost();
    return std::nullopt;
}

} // namespace ravlen
