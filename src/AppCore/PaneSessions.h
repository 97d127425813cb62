#pragma once
// The terminal session of every pane: what a pane launches, making and wiring its session, starting,
// restarting and forgetting it, pastes and the links and clipboard requests of its programs, the
// completion badges and notes the panes show, and the one-second sampling of their processes. A pane
// keeps its session wherever it moves; only discarding ends it. Observed fields have one change signal
// each, emitted only when a write changes the value (`tick` on every write).

// QObject first: the meta-object compiler cannot read <concepts> when a header reaches it before Qt.
#include <QObject>

#include "AppCore/CommandCompletion.h"
#include "PTYProcess/LaunchRequest.h"
#include "Support/Identifiers.h"
#include "TerminalCore/ObservedFields.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace ravlen {

class AppModel;
struct PaneDescriptor;
struct PTYExitStatus;
struct SessionKind;
class TerminalSession;

class PaneSessions final : public QObject, public ObservedFields<PaneSessions> {
    Q_OBJECT

public:
    // The sessions read the application's settings, windows and sheets through `app`, which owns
    // them and outlives them.
    explicit PaneSessions(AppModel& app, QObject* parent = nullptr);
    ~PaneSessions() override;

    struct LaunchPlan {
        LaunchRequest request;
        std::optional<std::string> problem; // why an ssh pane got a local shell instead
    };
    LaunchPlan launchRequest(const SessionKind& kind) const;
    // The pane's session, made and wired on first use; starts nothing.
    TerminalSession* ensureSession(const PaneDescriptor& descriptor);
    // Starts a session that never started, then writes the start-up command into a local shell.
    void startIfNeeded(const PaneID& pane);
    // Starts a session that never started, else restarts its process; the pane's note goes.
    void restartSession(const PaneID& pane);
    // Ends the pane's session and forgets it with its note and badge.
    void discardSession(const PaneID& pane);
    // For quitting: the sampling stops and every session is told to end.
    void terminateAll();
    TerminalSession* session(const PaneID& pane) const;
    const std::map<PaneID, TerminalSession*>& sessions() const { return sessions_; }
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

    // The one-second sampling: every session samples its process, then `tick` rises.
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
    void scheduleTimerTick(std::uint64_t generation);
    void wireSession(TerminalSession& session, const PaneID& pane);
    void sessionDidExit(const PaneID& pane, PTYExitStatus status);
    void wirePastes(TerminalSession& session, const PaneID& pane);
    void wireLinksAndClipboard(TerminalSession& session, const PaneID& pane);
    void wireJobFeedback(TerminalSession& session, const PaneID& pane);
    void clipboardWriteRequested(const std::string& text, const PaneID& pane);
    // What a program that asks to read the clipboard gets: its text only when reads are allowed.
    std::optional<std::string> clipboardReadAnswer() const;
    void foregroundJobEnded(const PaneID& pane, const std::string& name, double duration);

    AppModel& app_;
    std::map<PaneID, TerminalSession*> sessions_; // children of this object
    std::map<const QObject*, PaneID> paneByView_;
    std::map<PaneID, CommandCompletion> completions_;
    std::map<PaneID, std::string> paneNotes_;
    std::int64_t tick_ = 0;
    std::uint64_t timerGeneration_ = 0; // a tick of an earlier generation stops
    bool timerRunning_ = false;
};

} // namespace ravlen
