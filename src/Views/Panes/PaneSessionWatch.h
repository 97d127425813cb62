#pragma once
// Follows the session of one pane for a view: the session can arrive after the view, or be replaced,
// so the view hands over the current one on every sync and hears of the changes it shows.

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <vector>

namespace ravlen {

class TerminalSession;

class PaneSessionWatch {
public:
    using Change = void (TerminalSession::*)();
    // Whether the session's deletion counts as a change: a view that shows facts of a session it does
    // not keep turns blank when the model discards it.
    enum class Deletion { ignored, heard };

    // The changes a pane shows: status, foreground job, title, directory and reported host.
    static std::vector<Change> paneChanges();

    // `changed` runs in `context` when one of `changes` is emitted by the watched session.
    PaneSessionWatch(QObject& context, std::function<void()> changed,
                     std::vector<Change> changes = paneChanges(), Deletion deletion = Deletion::ignored);
    ~PaneSessionWatch();
    PaneSessionWatch(const PaneSessionWatch&) = delete;
    PaneSessionWatch& operator=(const PaneSessionWatch&) = delete;

    // Watches `session` from now on (none: nothing); the same session again changes nothing.
    void watch(TerminalSession* session);

private:
    void stop();

    QObject& context_;
    std::function<void()> changed_;
    const std::vector<Change> changes_;
    const Deletion deletion_;
    QPointer<TerminalSession> session_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace ravlen
