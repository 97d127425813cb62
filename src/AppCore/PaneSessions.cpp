// Pane sessions: what a pane launches, making and wiring its session, starting it and forgetting it.

#include "AppCore/PaneSessions.h"

#include "AppCore/AppState.h"
#include "AppCore/WindowState.h"
#include "SSHKit/SSHCommandBuilder.h"
#include "TerminalCore/TerminalSession.h"

#include <QPointer>

#include <utility>
#include <variant>

namespace ravlen {

namespace {
constexpr const char* readingSSHConfigNote = "Reading the SSH configuration\u2026";
} // namespace

PaneSessions::PaneSessions(AppState& state, const AppEnvironment& environment, Scheduler& scheduler,
                           Lookups lookups, QObject* parent)
    : QObject(parent), state_(state), environment_(environment), scheduler_(scheduler),
      lookups_(std::move(lookups)) {
    connect(&state_, &AppState::sshConfigRead, this, &PaneSessions::launchPanesAwaitingSSHConfig);
}

PaneSessions::~PaneSessions() {
    // The sessions are children; their views must not call back into a half-destroyed owner.
    for (auto& [pane, session] : sessions_)
        session->disconnect(this);
}

PaneSessions::LaunchPlan PaneSessions::launchRequest(const SessionKind& kind) const {
    if (const auto* shell = std::get_if<SessionKind::LocalShell>(&kind.value))
        return {LaunchRequest::shell(shell->path ? shell->path : state_.settings().shellPath,
                                     state_.settings().loginShell),
                {}};
    if (const auto* command = std::get_if<SessionKind::Command>(&kind.value))
        return {LaunchRequest::commandLine(command->line, state_.settings().shellPath), {}};

    const std::string& alias = std::get<SessionKind::Ssh>(kind.value).hostAlias;
    std::optional<SSHHostProfile> profile = state_.hostProfile(alias);
    if (!profile) {
        // ssh resolves an unknown alias through its own configuration.
        profile = SSHHostProfile{};
        profile->id = Uuid::random();
        profile->label = alias;
        profile->host = alias;
    }
    auto command = SSHCommandBuilder::sshCommand(*profile);
    if (!command) {
        return {LaunchRequest::shell(state_.settings().shellPath, state_.settings().loginShell),
                "The SSH profile \u201C" + alias + "\u201D is not valid (" + command.error().description() +
                    "). A local shell was opened instead."};
    }
    return {LaunchRequest::program(command->executable, command->arguments), {}};
}

TerminalSession* PaneSessions::ensureSession(const PaneDescriptor& descriptor) {
    if (TerminalSession* existing = session(descriptor.id))
        return existing;
    LaunchPlan plan = launchRequest(descriptor.kind);
    const auto directory =
        descriptor.workingDirectory ? descriptor.workingDirectory : state_.settings().startupDirectory;
    auto* created = new TerminalSession(descriptor.id, std::move(plan.request), directory, {},
                                        static_cast<int>(state_.settings().scrollbackLines),
                                        state_.appVersion(), scheduler_, this);
    created->apply(state_.settings(), state_.theme());
    wireSession(*created, descriptor.id);
    sessions_[descriptor.id] = created;
    const auto* ssh = std::get_if<SessionKind::Ssh>(&descriptor.kind.value);
    if (ssh && state_.hostProfileAwaitsSSHConfig(ssh->hostAlias)) {
        // The saved host of that name may not be the one ssh should reach: the configuration's comes
        // first. The request made now stands until the read ends; nothing starts it before then, so the
        // pane runs no fallback shell yet.
        awaitingSSHConfig_[descriptor.id] = {ssh->hostAlias, false};
        setPaneNote(descriptor.id, std::string(readingSSHConfigNote));
    } else if (plan.problem) {
        fallbackShells_.insert(descriptor.id);
        setPaneNote(descriptor.id, std::move(plan.problem));
    }
    return created;
}

void PaneSessions::takeLaunchPlan(const PaneID& pane, TerminalSession& paneSession, LaunchPlan plan) {
    paneSession.setRequest(std::move(plan.request));
    setRunsFallbackShell(pane, plan.problem.has_value());
    setPaneNote(pane, std::move(plan.problem));
}

void PaneSessions::setRunsFallbackShell(const PaneID& pane, bool runs) {
    const bool changed = runs ? fallbackShells_.insert(pane).second : fallbackShells_.erase(pane) > 0;
    // The host a pane presents follows: titles, accents and the status bar refresh on the tick.
    if (changed)
        bumpTick();
}

std::optional<std::string> PaneSessions::sshHost(const PaneID& pane) const {
    if (runsFallbackShell(pane))
        return std::nullopt;
    const PaneDescriptor* paneDescriptor = lookups_.descriptor(pane);
    const auto* ssh = paneDescriptor ? std::get_if<SessionKind::Ssh>(&paneDescriptor->kind.value) : nullptr;
    return ssh ? std::optional(ssh->hostAlias) : std::nullopt;
}

std::optional<std::string> PaneSessions::runningSSHHost(const PaneID& pane) const {
    const TerminalSession* paneSession = session(pane);
    if (!paneSession || !paneSession->status().isRunning())
        return std::nullopt;
    return sshHost(pane);
}

void PaneSessions::launchPanesAwaitingSSHConfig() {
    const auto awaiting = std::exchange(awaitingSSHConfig_, {});
    for (const auto& [pane, launch] : awaiting) {
        TerminalSession* waiting = session(pane);
        if (!waiting)
            continue;
        takeLaunchPlan(pane, *waiting, launchRequest(SessionKind::ssh(launch.alias)));
        if (launch.startWanted)
            startIfNeeded(pane);
    }
}

void PaneSessions::wireSession(TerminalSession& created, const PaneID& pane) {
    // Connected with this object as context, so nothing arrives once it is gone.
    connect(&created, &TerminalSession::userInputSent, this, [this, pane](const std::string& bytes) {
        lastTypedAt_ = scheduler_.steadyNow();
        lookups_.userInput(pane, bytes);
    });
    connect(&created, &TerminalSession::exited, this,
            [this, pane](PTYExitStatus status) { sessionDidExit(pane, status); });
    wireLinksAndClipboard(created, pane);
    wireJobFeedback(created, pane);
    connect(&created, &TerminalSession::bellCountChanged, this, &PaneSessions::bumpTick);
    wirePastes(created, pane);
    QPointer<PaneSessions> self(this);
    created.setTextDropHandler([self, pane](const std::string& text, double x, double y) {
        if (self)
            self->lookups_.dropText(pane, text, x, y);
    });
}

void PaneSessions::startIfNeeded(const PaneID& pane) {
    TerminalSession* target = session(pane);
    if (!target || target->status().kind != SessionStatus::Kind::notStarted)
        return;
    if (const auto awaiting = awaitingSSHConfig_.find(pane); awaiting != awaitingSSHConfig_.end()) {
        awaiting->second.startWanted = true;
        return;
    }
    target->start();
    const PaneDescriptor* paneDescriptor = lookups_.descriptor(pane);
    if (!paneDescriptor || !std::holds_alternative<SessionKind::LocalShell>(paneDescriptor->kind.value))
        return;
    // The application's own write: not user input, so never mirrored to broadcast targets.
    if (!state_.settings().startupCommand.empty() && target->status().isRunning())
        target->send(state_.settings().startupCommand + "\r");
}

void PaneSessions::restartSession(const PaneID& pane) {
    if (const auto awaiting = awaitingSSHConfig_.find(pane); awaiting != awaitingSSHConfig_.end()) {
        awaiting->second.startWanted = true;
        return;
    }
    TerminalSession* paneSession = session(pane);
    const PaneDescriptor* paneDescriptor = lookups_.descriptor(pane);
    if (paneSession && paneDescriptor && std::holds_alternative<SessionKind::Ssh>(paneDescriptor->kind.value))
        takeLaunchPlan(pane, *paneSession, launchRequest(paneDescriptor->kind));
    else
        setPaneNote(pane, std::nullopt);
    if (!paneSession)
        return;
    if (paneSession->status().kind == SessionStatus::Kind::notStarted)
        paneSession->start();
    else
        paneSession->restart();
}

void PaneSessions::discardSession(const PaneID& pane) {
    if (TerminalSession* gone = session(pane)) {
        gone->terminate();
        sessions_.erase(pane);
        // Deleted on the next turn: the discard may come from inside one of its own view's handlers.
        gone->disconnect(this);
        gone->deleteLater();
    }
    awaitingSSHConfig_.erase(pane);
    fallbackShells_.erase(pane);
    setPaneNote(pane, std::nullopt);
    auto completions = completions_;
    completions.erase(pane);
    setCompletions(std::move(completions));
}

void PaneSessions::setCompletions(std::map<PaneID, CommandCompletion> completions) {
    assign(completions_, std::move(completions), &PaneSessions::completionsChanged);
}
void PaneSessions::setPaneNote(const PaneID& pane, std::optional<std::string> note) {
    auto notes = paneNotes_;
    if (note)
        notes[pane] = std::move(*note);
    else
        notes.erase(pane);
    assign(paneNotes_, std::move(notes), &PaneSessions::paneNotesChanged);
}
void PaneSessions::bumpTick() {
    ++tick_;
    emit tickChanged();
}
TerminalSession* PaneSessions::session(const PaneID& pane) const {
    const auto found = sessions_.find(pane);
    return found == sessions_.end() ? nullptr : found->second;
}

std::optional<PaneID> PaneSessions::paneForView(const QObject* view) const {
    if (view == nullptr)
        return std::nullopt;
    for (const auto& [pane, candidate] : sessions_) {
        if (candidate->viewObject() == view)
            return pane;
    }
    return std::nullopt;
}

std::vector<TerminalSession*> PaneSessions::busySessions() const {
    std::vector<TerminalSession*> busy;
    for (const auto& [pane, candidate] : sessions_) {
        if (candidate->isBusy())
            busy.push_back(candidate);
    }
    return busy;
}

} // namespace ravlen
