#pragma once
// What a status dot shows of a session: idle at a prompt, busy with a foreground job, or ended.

#include <QString>

namespace ravlen {

class TerminalSession;

enum class SessionActivity { idle, busy, ended };

// Ended without a session or when it exited or failed to start; otherwise (running, or not started
// yet) busy while it reports a foreground job, else idle.
SessionActivity activityOf(const TerminalSession* session);

// "idle", "task running", "ended": the dot's accessibility label.
QString accessibilityLabel(SessionActivity activity);

} // namespace ravlen
