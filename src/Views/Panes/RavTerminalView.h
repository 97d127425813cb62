#pragma once
// A pane's terminal view: the engine's view shown for a session. The pane's container makes it and
// attaches it to the session, which owns it from then on (and deletes it when it goes); containers
// only borrow it, so it keeps its scroll position and image when its pane moves. The session hears the
// engine: the view draws a frame when the session says the content changed, rings the bell it reports
// and takes the appearance it holds. What the user does in it that the application takes part in
// (pastes, drops) goes to the session's hooks; the context menu and the chords the window keeps are
// the container's.

#include "TerminalCore/SessionView.h"
#include "TerminalCore/TerminalSession.h"
#include "TerminalEngine/view/TerminalView.h"

#include <QClipboard>
#include <QPointer>

#include <functional>

class QMenu;

namespace ravlen {

class TerminalSession;
struct TerminalAppearance;

class RavTerminalView final : public TerminalView, public SessionView {
    Q_OBJECT

public:
    // The view attached to the session, made and attached when it has none.
    static RavTerminalView& of(TerminalSession& session);
    // The view attached to the session; none while no container has made one.
    static RavTerminalView* attachedTo(const TerminalSession& session);

    // The session it shows; none once the session is gone.
    TerminalSession* session() const { return session_; }

    // A fresh menu for a right click, which the view shows and deletes once closed; null falls back to
    // the view's own menu.
    std::function<QMenu*()> contextMenuProvider;
    // Whether the application has bound the key's chord to an action, so the view leaves it to the
    // shortcut; none: every key reaches the program.
    std::function<bool(const QKeyEvent& event)> reservedChord;

    // The view's paste, vetted by the session's paste interceptor (middle-click pastes of the primary
    // selection too), as user input.
    void paste(QClipboard::Mode mode = QClipboard::Clipboard) override;

    void apply(const TerminalAppearance& appearance);
    // Why the view last took the keyboard.
    Qt::FocusReason focusReason() const { return focusReason_; }

    // SessionView
    QObject* viewObject() override { return this; }
    QSize pixelSize() const override { return size(); }

protected:
    void filesDropped(const QList<QUrl>& files) override;
    void textDropped(const QString& text, QPointF point) override;
    QMenu* createContextMenu(QPoint position) override;
    bool isReservedChord(const QKeyEvent& event) const override;
    void focusInEvent(QFocusEvent* event) override;

private:
    explicit RavTerminalView(TerminalSession& session);

    QPointer<TerminalSession> session_;
    Qt::FocusReason focusReason_ = Qt::OtherFocusReason;
};

} // namespace ravlen
