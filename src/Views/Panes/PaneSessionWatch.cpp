/*
 * Holds the signal connections to the session a view shows at the moment. `watch()` drops the old
 * set before it connects to another session, and each connected signal runs the same `changed_`
 * callback. The connections are bound to the context but call into this object, so the destructor
 * has to cut them.
 */
#include "Views/Panes/PaneSessionWatch.h"

#include "TerminalCore/TerminalSession.h"

namespace ravlen {

std::vector<PaneSessionWatch::Change> PaneSessionWatch::paneChanges() {
    return {&TerminalSession::statusChanged,
            &TerminalSession::hasForegroundJobChanged,
            &TerminalSession::foregroundProcessNameChanged,
            &TerminalSession::reportedTitleChanged,
            &TerminalSession::workingDirectoryChanged,
            &TerminalSession::reportedRemoteHostChanged};
}

PaneSessionWatch::PaneSessionWatch(QObject& context, std::function<void()> changed,
                                   std::vector<Change> changes, Deletion deletion)
    : context_(context), changed_(std::move(changed)), changes_(std::move(changes)), deletion_(deletion) {}

PaneSessionWatch::~PaneSessionWatch() {
    stop();
}

// After a watched session is deleted, `session_` reads null while the list still holds its dead
// connections; a null `session` then goes on to `stop()`, which clears them.
void PaneSessionWatch::watch(TerminalSession* session) {
    // A session that went away leaves the pointer empty, so a new one at the same address is new.
    if (session == session_.data() && (session != nullptr || connections_.empty()))
        return;
    stop();
    session_ = session;
    if (!session)
        return;
    for (Change signal : changes_)
        connections_.push_back(QObject::connect(session, signal, &context_, [this] { changed_(); }));
    // `destroyed` is emitted from QObject's destructor, when the TerminalSession part is already
    // gone, so the callback must not use the session.
    if (deletion_ == Deletion::heard)
        connections_.push_back(
            QObject::connect(session, &QObject::destroyed, &context_, [this] { changed_(); }));
}

void PaneSessionWatch::stop() {
    for (const auto& connection : connections_)
        QObject::disconnect(connection);
    connections_.clear();
    session_.clear();
}

} // namespace ravlen
