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
    // `changed` runs in `context` when the watched session's status, foreground job, title, directory
    // or reported host changes.
    PaneSessionWatch(QObject& context, std::function<void()> changed);
    ~PaneSessionWatch();
    PaneSessionWatch(const PaneSessionWatch&) = delete;
    PaneSessionWatch& operator=(const PaneSessionWatch&) = delete;

    // Watches `session` from now on (none: nothing); the same session again changes nothing.
    void watch(TerminalSession* session);

private:
    void stop();

    QObject& context_;
    std::function<void()> changed_;
    QPointer<TerminalSession> session_;
    std::vector<QMetaObject::Connection> connections_;
};

} // namespace ravlen
