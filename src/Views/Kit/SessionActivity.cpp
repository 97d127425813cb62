/*
 * Reduces a session's status and foreground job to the state a dot shows, and names that state for
 * accessibility.
 */
#include "Views/Kit/SessionActivity.h"

#include "TerminalCore/TerminalSession.h"

namespace ravlen {

SessionActivity activityOf(const TerminalSession* session) {
    if (session == nullptr) {
        return SessionActivity::ended;
    }
    const SessionStatus::Kind kind = session->status().kind;
    // Tested before the job, so an exited or failed session is never shown as busy.
    if (kind == SessionStatus::Kind::exited || kind == SessionStatus::Kind::failed) {
        return SessionActivity::ended;
    }
    return session->hasForegroundJob() ? SessionActivity::busy : SessionActivity::idle;
}

QString accessibilityLabel(SessionActivity activity) {
    switch (activity) {
    case SessionActivity::idle:
        return QStringLiteral("idle");
    case SessionActivity::busy:
        return QStringLiteral("task running");
    case SessionActivity::ended:
        return QStringLiteral("ended");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

} // namespace ravlen
