/*
 * Turns the model's state for a pane into the words and symbols its views show. Nothing is kept
 * between calls: the pane's kind is looked up through the window and tab holding it, and its
 * session, completion and note through the model's panes. A pane that no window describes, or one
 * without a session, still gets an answer, such as the terminal icon or an empty status.
 */
#include "Views/Panes/PaneTexts.h"

#include "AppCore/AppModel.h"
#include "AppCore/Formatters.h"
#include "AppCore/WindowState.h"

namespace ravlen::PaneTexts {

namespace {

// The pane's descriptor as the window holding it describes it.
const PaneDescriptor* describedPane(const AppModel& model, const PaneID& pane) {
    // Either lookup can fail, so callers must check for null before they read the kind.
    const WindowState* window = model.windows().windowContaining(pane);
    if (!window)
        return nullptr;
    const auto index = window->tabIndex(pane);
    if (!index)
        return nullptr;
    return window->tabs().at(*index).descriptor(pane);
}

bool hasEnded(const TerminalSession& session) {
    // Names the two kinds instead of asking `isRunning()`, so a session that is neither running
    // nor in one of these states gives no note.
    const auto kind = session.status().kind;
    return kind == SessionStatus::Kind::exited || kind == SessionStatus::Kind::failed;
}

} // namespace

std::string kindSymbol(const AppModel& model, const PaneID& pane) {
    const PaneDescriptor* descriptor = describedPane(model, pane);
    if (!descriptor)
        return "terminal";
    if (std::holds_alternative<SessionKind::Ssh>(descriptor->kind.value))
        return model.panes().runsFallbackShell(pane) ? "terminal" : "network";
    if (std::holds_alternative<SessionKind::Command>(descriptor->kind.value))
        return "sparkle";
    return "terminal";
}

bool isSshPane(const AppModel& model, const PaneID& pane) {
    const PaneDescriptor* descriptor = describedPane(model, pane);
    return descriptor && std::holds_alternative<SessionKind::Ssh>(descriptor->kind.value);
}

HeaderStatus headerStatus(const AppModel& model, const PaneID& pane) {
    // Looked up before the session, so the badge shows whether the session is running, over or
    // absent.
    if (const auto completion = model.panes().completions().find(pane);
        completion != model.panes().completions().end()) {
        return {HeaderStatus::Kind::completion, Formatters::completion(completion->second), false};
    }
    const TerminalSession* session = model.panes().session(pane);
    if (!session)
        return {HeaderStatus::Kind::plain, "", true};
    // A running session with a job but no process name falls through to the next case and reads
    // "shell".
    if (session->hasForegroundJob() && session->foregroundProcessName())
        return {HeaderStatus::Kind::runningJob, *session->foregroundProcessName(), false};
    if (session->status().isRunning())
        return {HeaderStatus::Kind::plain, session->foregroundProcessName().value_or("shell"), false};
    return {HeaderStatus::Kind::plain, session->status().label(), true};
}

std::string headerAccessibilityLabel(const AppModel& model, const PaneID& pane) {
    const TerminalSession* session = model.panes().session(pane);
    // Stands both for a pane without a session and for a session that is not running.
    std::string state = "ended";
    if (session && session->status().isRunning())
        state = session->hasForegroundJob() ? "task running" : "idle";
    return "Pane " + model.paneTitle(pane) + ", " + state;
}

std::optional<Note> note(const AppModel& model, const PaneID& pane) {
    // The `true` marks the note as stored, which is what makes PaneNoteView show its dismiss
    // button.
    if (const auto stored = model.panes().paneNotes().find(pane); stored != model.panes().paneNotes().end())
        return Note{stored->second, true};
    const TerminalSession* session = model.panes().session(pane);
    if (session && hasEnded(*session))
        return Note{session->status().label(), false};
    return std::nullopt;
}

std::optional<std::string> noteAction(const AppModel& model, const PaneID& pane) {
    // Broader than the test in `note()`: a session that is not running qualifies even if it
    // neither exited nor failed, so a stored note can offer the button then too.
    const TerminalSession* session = model.panes().session(pane);
    // A pane waiting for the SSH configuration starts by itself once it has been read.
    if (!session || session->status().isRunning() || model.panes().awaitsSSHConfig(pane))
        return std::nullopt;
    // The kind decides only the word; PaneNoteView's button makes the same `restartSession` call
    // for both.
    return isSshPane(model, pane) ? "Reconnect" : "Restart";
}

} // namespace ravlen::PaneTexts
