/*
 * Passes the user's pastes, drops, menu requests and key chords through optional hooks before the
 * engine's view acts on them. A paste reads the clipboard once, keeps a copy and asks the
 * interceptor; if that refuses, the kept copy can be sent later by the approved paste. Each send
 * happens while a UserInputScope::Open object is alive. With no hook set, pastes go straight
 * through, drops are ignored, the base menu appears and no chord is reserved.
 */
#include "TerminalCore/RavTerminalView.h"

#include "TerminalCore/UserInputScope.h"

#include <QGuiApplication>
#include <QMenu>

namespace ravlen {

RavTerminalView::RavTerminalView(std::shared_ptr<vt::Terminal> terminal, const QFont& font, QWidget* parent)
    : TerminalView(std::move(terminal), font, parent) {
    setAcceptDrops(true);
}

void RavTerminalView::paste(QClipboard::Mode mode) {
    const QString text = QGuiApplication::clipboard()->text(mode);
    if (pasteInterceptor && !text.isEmpty()) {
        // Stored before the interceptor is asked, so the interceptor can already read it through
        // heldPasteText. The next non-empty paste that is vetted overwrites it, so one text is
        // held at a time.
        lastInterceptedText_ = text;
        if (!pasteInterceptor(text))
            return;
    }
    // The text that was vetted is the text sent, even if the clipboard changes meanwhile.
    UserInputScope::Open scope;
    pasteText(text);
}

void RavTerminalView::pasteApproved() {
    UserInputScope::Open scope;
    pasteText(lastInterceptedText_);
}

void RavTerminalView::typeText(std::string_view text) {
    UserInputScope::Open scope;
    sendText(text, vt::SendKind::typed);
}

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
    if (onFileDrop)
        onFileDrop(files);
}

void RavTerminalView::textDropped(const QString& text, QPointF point) {
    if (onTextDrop)
        onTextDrop(text, point);
}

QMenu* RavTerminalView::createContextMenu(QPoint position) {
    if (contextMenuProvider) {
        // An unset provider and one that returns null both end in the base menu. The provider's
        // menu is deleted when it closes, so the provider must not hand out the same object again.
        if (QMenu* menu = contextMenuProvider()) {
            menu->setAttribute(Qt::WA_DeleteOnClose);
            return menu;
        }
    }
    return TerminalView::createContextMenu(position);
}

bool RavTerminalView::isReservedChord(const QKeyEvent& event) const {
    // Calling an empty std::function throws, so the hook is tested first.
    return reservedChord && reservedChord(event);
}

} // namespace ravlen
