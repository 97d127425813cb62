/*
 * Joins the engine's terminal view to one session. The constructor attaches the view, reports its
 * grid, and connects the session's signals so that new content, bells and appearance changes reach
 * the view. In the other direction, pastes and drops go through session_, which turns null when
 * the session is destroyed and is therefore tested before each use. The container supplies the
 * context menu and reserved chords through two optional callbacks.
 */
#include "Views/Panes/RavTerminalView.h"

#include "TerminalCore/SessionAppearance.h"
#include "TerminalCore/TerminalSession.h"
#include "TerminalCore/UserInputScope.h"

#include <QGuiApplication>
#include <QMenu>

#include <string>
#include <vector>

namespace ravlen {

// Looks for an attached view before making one, so repeated calls for a session return the same
// view. The new view has no parent widget; its constructor attaches it to the session, which is
// how the next call finds it.
RavTerminalView& RavTerminalView::of(TerminalSession& session) {
    if (RavTerminalView* attached = attachedTo(session))
        return *attached;
    return *new RavTerminalView(session);
}

RavTerminalView* RavTerminalView::attachedTo(const TerminalSession& session) {
    return qobject_cast<RavTerminalView*>(session.viewObject());
}

RavTerminalView::RavTerminalView(TerminalSession& session)
    : TerminalView(session.terminal()), session_(&session) {
    setAcceptDrops(true);
    // Applied before the grid is reported below, so columns() and rows() are read with the
    // session's font already in place.
    if (const auto& appearance = session.appearance())
        apply(*appearance);
    session.attachView(*this);
    setReportReceiver(&session);
    // The session's grid is this view's from now on.
    session.sizeChanged(columns(), rows());
    connect(&session, &TerminalSession::contentChanged, this, &TerminalView::contentChanged);
    connect(&session, &TerminalSession::bellCountChanged, this, &TerminalView::ringBell);
    // The signal carries no values here, so the appearance is read afresh from the session.
    connect(&session, &TerminalSession::appearanceChanged, this, [this] {
        if (session_ && session_->appearance())
            apply(*session_->appearance());
    });
}

void RavTerminalView::focusInEvent(QFocusEvent* event) {
    // Stored before the base class handles the event, so whatever that sets off already sees the
    // new reason.
    focusReason_ = event->reason();
    TerminalView::focusInEvent(event);
}

// Nothing is sent when the clipboard holds no text for this mode or when the session refuses it.
void RavTerminalView::paste(QClipboard::Mode mode) {
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (text.isEmpty() || (session_ && !session_->pasteMayGo(text.toStdString())))
        return;
    // The text that was vetted is the text sent, even if the clipboard changes meanwhile.
    UserInputScope::Open scope;
    // The scope lasts until the function returns, so whatever the paste sends directly from here
    // counts as user input.
    pasteText(text);
}

// Sets every value again on each change. Only the renderer is compared here first, so an unrelated
// change, such as a new colour, does not switch it.
void RavTerminalView::apply(const TerminalAppearance& appearance) {
    setTerminalFont(appearance.font); // replaced only when it differs
    setAnsiColors(appearance.ansi);
    setBackgroundColor(appearance.background);
    setForegroundColor(appearance.foreground);
    setCursorColor(appearance.cursor);
    setSelectionColor(appearance.selection);
    setBackgroundOpacity(appearance.backgroundOpacity);
    setMinimumContrastRatio(appearance.minimumContrastRatio);
    setCursorStyle(appearance.cursorStyle);
    setAltSendsEscape(appearance.altSendsEscape);
    setMouseReportingAllowed(appearance.mouseReporting);
    setBellStyle(appearance.bell);
    setScrollbackLines(appearance.scrollbackLines);
    // A switch that fails leaves the view with the renderer it has.
    if (usesGpuRenderer() != appearance.useGpuRenderer)
        setUsesGpuRenderer(appearance.useGpuRenderer);
}

void RavTerminalView::filesDropped(const QList<QUrl>& files) {
    if (!session_)
        return;
    // Paths keep the order of the dropped files, and the session decides what to do with them.
    std::vector<std::string> paths;
    for (const QUrl& file : files)
        paths.push_back(file.toLocalFile().toStdString());
    session_->dropFiles(paths);
}

void RavTerminalView::textDropped(const QString& text, QPointF point) {
    if (session_)
        session_->dropText(text.toStdString(), point.x(), point.y());
}

// Falls back to the engine's menu both when no provider is set and when the provider returns null.
QMenu* RavTerminalView::createContextMenu(QPoint position) {
    if (contextMenuProvider) {
        if (QMenu* menu = contextMenuProvider()) {
            // The provider makes a new menu for each click, so each must delete itself on closing
            // or they would pile up.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            return menu;
        }
    }
    return TerminalView::createContextMenu(position);
}

bool RavTerminalView::isReservedChord(const QKeyEvent& event) const {
    // An empty std::function throws when called, so it is tested first; with none set, no chord is
    // reserved.
    return reservedChord && reservedChord(event);
}

} // namespace ravlen
