// Pastes and text drops: the paste guard's decision, the paste sheet, and writing pasted text to a
// pane's program.

#include "AppCore/PaneSessions.h"

#include "AppCore/AppState.h"
#include "AppCore/WindowState.h"
#include "TerminalCore/PasteGuard.h"
#include "TerminalCore/TerminalSession.h"
#include "TerminalCore/UserInputScope.h"

#include <QPointer>

#include <algorithm>

namespace ravlen {

void PaneSessions::wirePastes(TerminalSession& created, const PaneID& pane) {
    QPointer<PaneSessions> self(this);
    created.setPasteInterceptor([self, pane](const std::string& text) {
        return !self || self->shouldPasteImmediately(text, pane, false);
    });
}

bool PaneSessions::shouldPasteImmediately(const std::string& text, const PaneID& pane, bool isDrop) {
    WindowState* window = lookups_.windowContaining(pane);
    switch (
        PasteGuard::route(PasteGuard::assess(text), state_.settings().pasteConfirmation, window != nullptr)) {
    case PasteRoute::sendNow:
        return true;
    case PasteRoute::askUser: {
        PasteRequest request;
        request.pane = pane;
        request.text = text;
        request.changeCount = environment_.clipboard ? environment_.clipboard->changeCount() : 0;
        request.isDrop = isDrop;
        window->setSheet(SheetKind{SheetKind::PasteConfirmation{std::move(request)}});
        return false;
    }
    case PasteRoute::refuse:
        break;
    }
    // Nothing can ask the user, and what needs confirming is never sent unconfirmed.
    return false;
}

void PaneSessions::sendPasteText(const std::string& text, const PaneID& pane) {
    TerminalSession* target = session(pane);
    if (!target)
        return;
    const std::string clean = PasteGuard::sanitize(text, false);
    if (clean.empty())
        return;
    std::string payload;
    if (target->bracketedPasteMode()) {
        payload.append(PasteGuard::bracketStart).append(clean).append(PasteGuard::bracketEnd);
    } else {
        payload = clean;
        std::replace(payload.begin(), payload.end(), '\n', '\r');
    }
    // Pasted by the user: a broadcasting tab mirrors it.
    UserInputScope::Open scope;
    target->typeText(payload);
}

void PaneSessions::pasteDroppedText(const PaneID& pane, const std::string& text) {
    if (shouldPasteImmediately(text, pane, true))
        sendPasteText(text, pane);
}

} // namespace ravlen
