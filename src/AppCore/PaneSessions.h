#pragma once
// The terminal session of every pane: what a pane launches, making and wiring its session, starting,
// restarting and forgetting it, pastes and the links and clipboard requests of its programs, the
// completion badges and notes the panes show, and the one-second sampling of their processes. A pane
// keeps its session wherever it moves; only discarding ends it. Observed fields have one change signal
// each, emitted only when a write changes the value (`tick` on every write).

// QObject first: the meta-object compiler cannot read <concepts> when a header reaches it before Qt.
#include <QObject>

#include "AppCore/AppEnvironment.h"
#include "AppCore/CommandCompletion.h"
#include "AppCore/Question.h"
#include "PTYProcess/LaunchRequest.h"
#include "SSHKit/SSHHostProfile.h"
#include "Support/Identifiers.h"
#include "TerminalCore/ObservedFields.h"
#include "WorkspaceKit/SessionKind.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ravlen {

class AppState;
struct PaneDescriptor;
struct PTYExitStatus;
class TerminalSession;
class WindowState;

class PaneSessions final : public QObject, public ObservedFields<PaneSessions> {
    Q_OBJECT

public:
    // What the sessions reach beyond the settings and the environment: the windows that hold their
    // panes, where typed input and dropped text go, and the alert that asks the user. A lookup may
    // answer none.
    struct Lookups {
        // The pane's descriptor in the window that holds it.
        std::function<const PaneDescriptor*(const PaneID&)> descriptor;
        std::function<WindowState*(const PaneID&)> windowContaining;
        // The window the user works in, which a link's question is asked over.
        std::function<WindowState*()> activeWindow;
        // Typed or pasted bytes of a pane (a broadcasting tab mirrors them).
        std::function<void(const PaneID&, const std::string&)> userInput;
        // Text dropped on a pane's terminal at a point given as fractions of the view.
        std::function<void(const PaneID&, const std::string&, double x, double y)> dropText;
        std::function<void(Question)> ask;
    };
    // `state`, `environment` and `scheduler` outlive the sessions.
    PaneSessions(AppState& state, const AppEnvironment& environment, Scheduler& scheduler, Lookups lookups,
                 QObject* parent = nullptr);
    ~PaneSessions() override;

    struct LaunchPlan {
        LaunchRequest request;
        std::optional<std::string> problem; // why an ssh pane got a local shell instead
        // An ssh pane's profile: the one it connects with, or the refused one its local shell stands in for.
        std::optional<SSHHostProfile> profile;
    };
    LaunchPlan launchRequest(const SessionKind& kind) const;
    // The pane's session, made and wired on first use; starts nothing. An ssh pane whose host is still to
    // be found in the SSH configuration waits for the read, saying so in its note (see awaitsSSHConfig).
    TerminalSession* ensureSession(const PaneDescriptor& descriptor);
    // Starts a session that never started, then writes the start-up command into a local shell. A pane
    // that waits for the SSH configuration starts once it has been read.
    void startIfNeeded(const PaneID& pane);
    // Starts a session that never started, else restarts its process; the pane's note goes. An ssh pane
    // tries its profile again, so it connects once the profile is valid and falls back while it is not.
    // Unless its profile is a saved host's alone, the SSH configuration is read again first, since a kept
    // copy cannot be shown to match the files: the pane waits for the read as at launch.
    void restartSession(const PaneID& pane);
    // For a pane just opened on a host: unless its profile is a saved host's alone, its session waits for
    // the SSH configuration read again (see restartSession) before working out what it launches.
    void readSSHConfigBeforeStart(const PaneID& pane);
    // True while the pane's ssh session waits for the SSH configuration to find its host.
    bool awaitsSSHConfig(const PaneID& pane) const { return awaitingSSHConfig_.contains(pane); }
    // True while the pane's session is the local shell opened because ssh's profile for the pane's host
    // was refused. The pane's descriptor stays an ssh one (a restart tries the profile again), but
    // nothing may present that shell as connected to the host.
    bool runsFallbackShell(const PaneID& pane) const { return fallbackShells_.contains(pane); }
    // The host the pane's session connects to: the host name of the saved host the pane was opened from,
    // else its ssh descriptor's alias, or none for any other pane and for one that runs the fallback shell.
    // Everything that treats a pane as remote because of its ssh descriptor asks this.
    std::optional<std::string> sshHost(const PaneID& pane) const;
    // True when the pane's session is a connection to that host of the list: to the saved manual host its
    // descriptor names by id, or, for a pane without one, to a host of its alias.
    bool connectsTo(const PaneID& pane, const SSHHostProfile& host) const;
    // True when the name came from the host's profile (its label or host, or the pane's alias) while the
    // pane runs the fallback shell: shown as the pane's name, it would present that shell as the host.
    bool isFallbackHostName(const PaneID& pane, const std::string& name) const;
    // The same, only while that connection's process runs: an open session to the host.
    std::optional<std::string> runningSSHHost(const PaneID& pane) const;
    // Ends the pane's session and forgets it with its note and badge.
    void discardSession(const PaneID& pane);
    // For quitting: the sampling stops, every session is told to end and no exit is followed up any more.
    void terminateAll();
    bool isTerminating() const { return terminating_; }
    TerminalSession* session(const PaneID& pane) const;
    const std::map<PaneID, TerminalSession*>& sessions() const { return sessions_; }
    // The pane whose session the view (attached by the views) shows.
    std::optional<PaneID> paneForView(const QObject* view) const;
    std::vector<TerminalSession*> busySessions() const;

    // Observed fields.
    const std::map<PaneID, CommandCompletion>& completions() const { return completions_; }
    void setCompletions(std::map<PaneID, CommandCompletion> completions);
    const std::map<PaneID, std::string>& paneNotes() const { return paneNotes_; }
    // None removes the pane's note.
    void setPaneNote(const PaneID& pane, std::optional<std::string> note);
    std::int64_t tick() const { return tick_; }
    void bumpTick();

    // The one-second sampling: every session samples its process, then `tick` rises. A sample due just
    // after a key was typed waits `typingAllowance` once, so the key's echo reaches the screen first.
    static constexpr std::chrono::milliseconds typingAllowance{40};
    void startTimer();
    void sampleSessions();

    // Pastes and links.
    // True when the paste may go on now. Otherwise the window holding the pane shows the paste sheet
    // for it, or, when no window can ask, the paste is dropped: it is never sent unconfirmed.
    bool shouldPasteImmediately(const std::string& text, const PaneID& pane, bool isDrop);
    // Writes the text to the pane's program as pasted user input: sanitised, between the bracketed
    // paste markers when the program asked for them, else with each line ending as a carriage return.
    void sendPasteText(const std::string& text, const PaneID& pane);
    // Text dropped on a pane's terminal, pasted once the paste guard lets it through.
    void pasteDroppedText(const PaneID& pane, const std::string& text);
    // A link a program in the terminal asked to open, handed to the desktop as the link policy says.
    void openLink(const std::string& text);
    // The short-lived badge of a pane whose job of at least 2 s just ended; it goes after 4 s unless
    // a newer one replaced it.
    void noteCompletion(const PaneID& pane, const std::string& name, double duration);
    // Notifications: only while long-command notifications are on, the server answers, private mode
    // is off and the application is in the background.
    void postNotification(const std::string& title, const std::string& body);

signals:
    void completionsChanged();
    void paneNotesChanged();
    void tickChanged();

private:
    void scheduleTimerTick(std::uint64_t generation, Scheduler::Duration delay);
    void wireSession(TerminalSession& session, const PaneID& pane);
    void sessionDidExit(const PaneID& pane, PTYExitStatus status);
    void wirePastes(TerminalSession& session, const PaneID& pane);
    void wireLinksAndClipboard(TerminalSession& session, const PaneID& pane);
    void wireJobFeedback(TerminalSession& session, const PaneID& pane);
    void clipboardWriteRequested(const std::string& text, const PaneID& pane);
    // What a program that asks to read the clipboard gets: its text only when reads are allowed.
    std::optional<std::string> clipboardReadAnswer() const;
    void foregroundJobEnded(const PaneID& pane, const std::string& name, double duration);
    // The panes that waited for the SSH configuration take the hosts it gave and start if asked to.
    void launchPanesAwaitingSSHConfig();
    // An ssh pane's session takes what its profile launches now, and the note saying why it fell back.
    void takeLaunchPlan(const PaneID& pane, TerminalSession& paneSession, LaunchPlan plan);
    void setRunsFallbackShell(const PaneID& pane, bool runs);
    // The pane's session waits for a fresh read of the SSH configuration, started unless one runs.
    void awaitSSHConfigRead(const PaneID& pane, const SessionKind::Ssh& host, bool restartWanted);
    // The ssh descriptor of the pane, if it has one.
    const SessionKind::Ssh* sshDescriptor(const PaneID& pane) const;

    AppState& state_;
    const AppEnvironment& environment_;
    Scheduler& scheduler_;
    Lookups lookups_;
    std::map<PaneID, TerminalSession*> sessions_; // children of this object
    std::map<PaneID, CommandCompletion> completions_;
    std::map<PaneID, std::string> paneNotes_;
    struct AwaitedLaunch {
        SessionKind::Ssh host;
        bool startWanted = false;
        bool restartWanted = false; // a running process restarts once the plan is made
    };
    std::map<PaneID, AwaitedLaunch> awaitingSSHConfig_;
    std::set<PaneID> fallbackShells_;              // ssh panes whose session's request is the local shell
    std::map<PaneID, SSHHostProfile> sshProfiles_; // the profile of each ssh pane's latest plan
    std::int64_t tick_ = 0;
    std::uint64_t timerGeneration_ = 0; // a tick of an earlier generation stops
    bool timerRunning_ = false;
    Scheduler::SteadyTime lastTypedAt_{};
    bool terminating_ = false;
};

} // namespace ravlen
