#include "Views/Panes/PaneSessionWatch.h"

#include "TerminalCore/TerminalSession.h"

namespace ravlen {

PaneSessionWatch::PaneSessionWatch(QObject& context, std::function<void()> changed)
    : context_(context), changed_(std::move(changed)) {}

PaneSessionWatch::~PaneSessionWatch() {
    stop();
}

void PaneSessionWatch::watch(TerminalSession* session) {
    // A session that went away leaves the pointer empty, so a new one at the same address is new.
    if (session == session_.data() && (session != nullptr || connections_.empty()))
        return;
    stop();
    session_ = session;
    if (!session)
        return;
    for (auto signal :
         {&TerminalSession::statusChanged, &TerminalSession::hasForegroundJobChanged,
          &TerminalSession::foregroundProcessNameChanged, &TerminalSession::reportedTitleChanged,
          &TerminalSession::workingDirectoryChanged, &TerminalSession::reportedRemoteHostChanged})
        connections_.push_back(QObject::connect(session, signal, &context_, [this] { changed_(); }));
}

void PaneSessionWatch::stop() {
    for (const auto& connection : connections_)
        QObject::disconnect(connection);
    connections_.clear();
    session_.clear();
}

} // namespace ravlen
