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
    // This signal is what releases the panes held in awaitingSSHConfig_; until it comes, their
    // starts and restarts are only noted.
    connect(&state_, &AppState::sshConfigRead, this, &PaneSessions::launchPanesAwaitingSSHConfig);
}

// The QObject base deletes the child sessions after this class's own members are gone, so a signal
// sent during that deletion would reach maps that no longer exist.
PaneSessions::~PaneSessions() {
    // The sessions are children; their views must not call back into a half-destroyed owner.
    for (auto& [pane, session] : sessions_)
        session->disconnect(this);
}

// Decides what a pane runs without starting anything or changing any state. The plan holds the
// request, a problem to show and the ssh profile used; shells and commands leave the last two
// empty, and only a refused ssh profile sets the problem.
PaneSessions::LaunchPlan PaneSessions::launchRequest(const SessionKind& kind) const {
    if (const auto* shell = std::get_if<SessionKind::LocalShell>(&kind.value))
        return {LaunchRequest::shell(shell->path ? shell->path : state_.settings().shellPath,
                                     state_.settings().loginShell),
                {}};
    if (const auto* command = std::get_if<SessionKind::Command>(&kind.value))
        return {LaunchRequest::commandLine(command->line, state_.settings().shellPath), {}};

    // The two other kinds have returned above. A kind added later must be handled before this
    // line, because std::get throws when the variant holds something else.
    const SessionKind::Ssh& host = std::get<SessionKind::Ssh>(kind.value);
    std::optional<SSHHostProfile> profile = state_.hostProfile(host);
    if (!profile) {
        // ssh resolves an unknown alias through its own configuration.
        profile = SSHHostProfile{};
        // A new identifier on each call, so two plans for the same unknown alias do not share one.
        profile->id = Uuid::random();
        profile->label = host.hostAlias;
        profile->host = host.hostAlias;
    }
    auto command = SSHCommandBuilder::sshCommand(*profile);
    if (!command) {
        std::string reason = command.error().description();
        // Keeps the sentences apart whether or not the reason ends in a full stop, so the message
        // never shows two in a row.
        if (!reason.ends_with('.'))
            reason += '.';
        // The refused profile is returned too, so that isFallbackHostName can later recognise its
        // names. Items of a braced list are evaluated in order, which means the label is read
        // before the profile is moved from.
        return {LaunchRequest::shell(state_.settings().shellPath, state_.settings().loginShell),
                "The SSH profile \u201C" + profile->label + "\u201D is not valid. " + reason +
                    " A local shell was opened instead.",
                std::move(profile)};
    }
    return {LaunchRequest::program(command->executable, command->arguments), {}, std::move(profile)};
}

// Calling this again for the same pane returns the session it already has. A new one is made,
// wired and registered but not started; startIfNeeded or restartSession does that.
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
    // The map holds a plain pointer; the session is owned as a child of this object, and
    // discardSession removes both.
    sessions_[descriptor.id] = created;
    if (plan.profile)
        sshProfiles_[descriptor.id] = *plan.profile;
    const auto* ssh = std::get_if<SessionKind::Ssh>(&descriptor.kind.value);
    if (ssh && state_.hostProfileAwaitsSSHConfig(*ssh)) {
        // The saved host of that name may not be the one ssh should reach: the configuration's comes
        // first. The request made now stands until the read ends; nothing starts it before then, so the
        // pane runs no fallback shell yet.
        awaitingSSHConfig_[descriptor.id] = {*ssh, false, false};
        setPaneNote(descriptor.id, std::string(readingSSHConfigNote));
    } else if (plan.problem) {
        // Marks that a local shell stands in for the host, which makes sshHost answer none
        // although the descriptor still says ssh.
        fallbackShells_.insert(descriptor.id);
        setPaneNote(descriptor.id, std::move(plan.problem));
    }
    return created;
}

void PaneSessions::takeLaunchPlan(const PaneID& pane, TerminalSession& paneSession, LaunchPlan plan) {
    paneSession.setRequest(std::move(plan.request));
    // The lookup adds an empty profile when the pane had none, and the assignment below overwrites
    // it. The comparison has to come first, while the old profile is still there.
    const bool hostChanged = plan.profile && sshProfiles_[pane] != *plan.profile;
    if (plan.profile)
        sshProfiles_[pane] = std::move(*plan.profile);
    // Sent after the new profile is stored, so whoever reads the host on this tick gets the new
    // one.
    if (hostChanged)
        bumpTick();
    // Both calls are made without a problem as well: that clears the mark and the note left by an
    // earlier refused launch.
    setRunsFallbackShell(pane, plan.problem.has_value());
    setPaneNote(pane, std::move(plan.problem));
}

void PaneSessions::setRunsFallbackShell(const PaneID& pane, bool runs) {
    // The insertion's flag and the number erased both tell whether the set really changed, so
    // setting the same state twice sends no second tick.
    const bool changed = runs ? fallbackShells_.insert(pane).second : fallbackShells_.erase(pane) > 0;
    // The host a pane presents follows: titles, accents and the status bar refresh on the tick.
    if (changed)
        bumpTick();
}

// Null when the pane is unknown or is not an ssh pane. The pointer leads into the descriptor, so
// it must not be kept beyond it.
const SessionKind::Ssh* PaneSessions::sshDescriptor(const PaneID& pane) const {
    const PaneDescriptor* paneDescriptor = lookups_.descriptor(pane);
    return paneDescriptor ? std::get_if<SessionKind::Ssh>(&paneDescriptor->kind.value) : nullptr;
}

std::optional<std::string> PaneSessions::sshHost(const PaneID& pane) const {
    // Checked before the descriptor, which goes on naming the ssh host while a local shell runs in
    // its place.
    if (runsFallbackShell(pane))
        return std::nullopt;
    const SessionKind::Ssh* ssh = sshDescriptor(pane);
    if (!ssh)
        return std::nullopt;
    // A pane opened from a saved host follows it to an address edited since.
    if (const auto profile = sshProfiles_.find(pane); ssh->hostID && profile != sshProfiles_.end())
        return profile->second.host;
    return ssh->hostAlias;
}

bool PaneSessions::connectsTo(const PaneID& pane, const SSHHostProfile& host) const {
    const SessionKind::Ssh* ssh = sshDescriptor(pane);
    if (!ssh || !runningSSHHost(pane))
        return false;
    // Two saved hosts can share an address, so a pane opened from a saved host is matched by the
    // profile's identifier. In the remaining cases the pane's alias is compared with the host's
    // address.
    if (const auto profile = sshProfiles_.find(pane);
        ssh->hostID && host.source == SSHHostProfile::Source::manual && profile != sshProfiles_.end())
        return profile->second.id == host.id && profile->second.source == SSHHostProfile::Source::manual;
    return ssh->hostAlias == host.host;
}

bool PaneSessions::isFallbackHostName(const PaneID& pane, const std::string& name) const {
    if (!runsFallbackShell(pane))
        return false;
    const SessionKind::Ssh* ssh = sshDescriptor(pane);
    if (ssh && ssh->hostAlias == name)
        return true;
    const auto profile = sshProfiles_.find(pane);
    return profile != sshProfiles_.end() && (profile->second.label == name || profile->second.host == name);
}

// Adds to sshHost that the process must be running: a pane not yet started, or already ended,
// still has an sshHost but gives none here.
std::optional<std::string> PaneSessions::runningSSHHost(const PaneID& pane) const {
    const TerminalSession* paneSession = session(pane);
    if (!paneSession || !paneSession->status().isRunning())
        return std::nullopt;
    return sshHost(pane);
}

void PaneSessions::launchPanesAwaitingSSHConfig() {
    // Emptied before the walk, because startIfNeeded would find a pane still listed and only note
    // the wish again, and the pane would never start.
    const auto awaiting = std::exchange(awaitingSSHConfig_, {});
    for (const auto& [pane, launch] : awaiting) {
        TerminalSession* waiting = session(pane);
        // The walk goes over a copy, so a pane discarded along the way can still turn up in it.
        if (!waiting)
            continue;
        takeLaunchPlan(pane, *waiting, launchRequest(SessionKind{launch.host}));
        // A restart applies only to a session that has run before; one not yet started is started
        // instead. When neither was wanted, the pane just takes its new plan and waits for
        // startIfNeeded.
        if (launch.restartWanted && waiting->status().kind != SessionStatus::Kind::notStarted)
            waiting->restart();
        else if (launch.startWanted || launch.restartWanted)
            startIfNeeded(pane);
    }
}

void PaneSessions::wireSession(TerminalSession& created, const PaneID& pane) {
    // Connected with this object as context, so nothing arrives once it is gone.
    connect(&created, &TerminalSession::userInputSent, this, [this, pane](const std::string& bytes) {
        // The sampling timer compares this time with the present and puts a sample off when a key
        // was typed just before.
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
    // A stored handler and not a Qt connection, so disconnect does not remove it; the QPointer
    // turns it into a no-op once this object is gone.
    created.setTextDropHandler([self, pane](const std::string& text, double x, double y) {
        if (self)
            self->lookups_.dropText(pane, text, x, y);
    });
}

void PaneSessions::startIfNeeded(const PaneID& pane) {
    TerminalSession* target = session(pane);
    // Makes repeated calls harmless, and leaves an ended session alone: only restartSession runs
    // it again.
    if (!target || target->status().kind != SessionStatus::Kind::notStarted)
        return;
    if (const auto awaiting = awaitingSSHConfig_.find(pane); awaiting != awaitingSSHConfig_.end()) {
        // The wish is kept for launchPanesAwaitingSSHConfig, which calls this method again once
        // the pane is off the waiting list.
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
        // A read is already awaited, so the restart joins it and no second read is begun.
        awaiting->second.restartWanted = true;
        return;
    }
    TerminalSession* paneSession = session(pane);
    const SessionKind::Ssh* ssh = sshDescriptor(pane);
    // What this host means depends on the configuration, so the restart is put off until the files
    // have been read again.
    if (paneSession && ssh && state_.hostDependsOnSSHConfig(*ssh)) {
        awaitSSHConfigRead(pane, *ssh, true);
        return;
    }
    // The plan is made anew, so edits to a saved host take effect on restart; for other kinds only
    // an old note is cleared.
    if (paneSession && ssh)
        takeLaunchPlan(pane, *paneSession, launchRequest(SessionKind{*ssh}));
    else
        setPaneNote(pane, std::nullopt);
    if (!paneSession)
        return;
    if (paneSession->status().kind == SessionStatus::Kind::notStarted)
        paneSession->start();
    else
        paneSession->restart();
}

// Does nothing unless the pane is an unstarted ssh pane that is not waiting yet and whose host
// depends on the configuration. It starts nothing itself: a startIfNeeded made during the wait is
// remembered.
void PaneSessions::readSSHConfigBeforeStart(const PaneID& pane) {
    const SessionKind::Ssh* ssh = sshDescriptor(pane);
    const TerminalSession* paneSession = session(pane);
    if (!ssh || !paneSession || paneSession->status().kind != SessionStatus::Kind::notStarted ||
        awaitsSSHConfig(pane) || !state_.hostDependsOnSSHConfig(*ssh))
        return;
    awaitSSHConfigRead(pane, *ssh, false);
}

// The pane is listed before the read is requested, so the end of the read finds it however soon it
// comes.
void PaneSessions::awaitSSHConfigRead(const PaneID& pane, const SessionKind::Ssh& host, bool restartWanted) {
    // Until the read ends the pane keeps what it runs and presents; only the note says it waits.
    awaitingSSHConfig_[pane] = {host, false, restartWanted};
    setPaneNote(pane, std::string(readingSSHConfigNote));
    // Always a new read: one under way may have opened the files before they were last saved.
    state_.readSSHConfig();
}

void PaneSessions::discardSession(const PaneID& pane) {
    if (TerminalSession* gone = session(pane)) {
        gone->terminate();
        // Taken out of the map at once, so session() gives null from here on although the object
        // lives until the event loop deletes it.
        sessions_.erase(pane);
        // Deleted on the next turn: the discard may come from inside one of its own view's handlers.
        gone->disconnect(this);
        gone->deleteLater();
    }
    // Runs even if the pane had no session. Each per-pane record must be cleared here, or it would
    // outlast the pane.
    awaitingSSHConfig_.erase(pane);
    fallbackShells_.erase(pane);
    sshProfiles_.erase(pane);
    setPaneNote(pane, std::nullopt);
    // Changed through a copy and the setter, so that the change passes by the completionsChanged
    // signal.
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
    // Turned away first, since a session whose viewObject is null would otherwise match.
    if (view == nullptr)
        return std::nullopt;
    for (const auto& [pane, candidate] : sessions_) {
        if (candidate->viewObject() == view)
            return pane;
    }
    return std::nullopt;
}

// The pointers still belong to this object, so the caller must not keep them past a
// discardSession.
std::vector<TerminalSession*> PaneSessions::busySessions() const {
    std::vector<TerminalSession*> busy;
    for (const auto& [pane, candidate] : sessions_) {
        if (candidate->isBusy())
            busy.push_back(candidate);
    }
    return busy;
}

} // namespace ravlen
