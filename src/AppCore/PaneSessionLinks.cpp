// What programs in a terminal ask of the desktop: opening links, writing and reading the clipboard.

#include "AppCore/PaneSessions.h"

#include "AppCore/AppState.h"
#include "AppCore/LinkPolicy.h"
#include "AppCore/WindowState.h"
#include "Support/UnicodeText.h"
#include "TerminalCore/TerminalSession.h"

#include <QPointer>
#include <QUrl>

namespace ravlen {

void PaneSessions::wireLinksAndClipboard(TerminalSession& created, const PaneID& pane) {
    connect(&created, &TerminalSession::openLinkRequested, this, &PaneSessions::openLink);
    // The signal carries only the text, so the lambda adds the pane, which is needed later to find
    // the window and the program's name.
    connect(&created, &TerminalSession::clipboardWriteRequested, this,
            [this, pane](const std::string& text) { clipboardWriteRequested(text, pane); });
    QPointer<PaneSessions> self(this);
    // Reading needs an answer at once, hence a function and not a signal. Qt does not cut such a
    // function when this object is destroyed, so the QPointer does that job and the answer becomes
    // none.
    created.clipboardReadProvider = [self]() -> std::optional<std::string> {
        return self ? self->clipboardReadAnswer() : std::nullopt;
    };
}

void PaneSessions::openLink(const std::string& text) {
    const std::string_view trimmed = unicode::trimmed(text, unicode::isWhiteSpace);
    const QUrl url(QString::fromUtf8(trimmed.data(), static_cast<qsizetype>(trimmed.size())),
                   QUrl::StrictMode);
    // Text without a scheme, such as example.com/page, parses as a valid relative address; it is
    // dropped here because the policy decides by scheme and host.
    if (!url.isValid() || url.scheme().isEmpty())
        return;
    Desktop* desktop = environment_.desktop.get();
    // One encoded form serves both the direct opening and the confirmed one.
    const std::string encoded = url.toString(QUrl::FullyEncoded).toStdString();
    switch (LinkPolicy::decision(url.scheme().toStdString(), url.host().toStdString())) {
    case LinkPolicy::Decision::open:
        if (desktop)
            desktop->openUrl(encoded);
        break;
    case LinkPolicy::Decision::reveal: {
        // Shown in the file manager; the file itself is never opened. The policy let only this
        // computer's host through, so the path is local. A relative path names no file the program
        // could mean.
        const QString path = url.path(QUrl::FullyDecoded);
        if (desktop && path.startsWith(QLatin1Char('/')))
            desktop->reveal(path.toStdString());
        break;
    }
    case LinkPolicy::Decision::ask: {
        Question question;
        question.title = std::string(LinkPolicy::alertTitle);
        question.message = LinkPolicy::alertMessage(text);
        question.confirmButton = std::string(LinkPolicy::alertButton);
        // Without an active window the question is asked with no window set.
        if (const WindowState* window = lookups_.activeWindow())
            question.window = window->id();
        // The desktop belongs to the environment, which lives as long as the model.
        question.onConfirmed = [self = QPointer<PaneSessions>(this), encoded] {
            // Checked anew, since the answer may come long after this method has returned.
            if (self && self->environment_.desktop)
                self->environment_.desktop->openUrl(encoded);
        };
        // Nothing has been opened at this point; that happens only through onConfirmed.
        lookups_.ask(std::move(question));
        break;
    }
    case LinkPolicy::Decision::refuse:
        break;
    }
}

void PaneSessions::clipboardWriteRequested(const std::string& text, const PaneID& pane) {
    switch (state_.settings().clipboardWrite) {
    case ClipboardAccess::deny:
        return;
    case ClipboardAccess::ask: {
        WindowState* window = lookups_.windowContaining(pane);
        // With no window there is nowhere to ask, so the write is dropped and the clipboard keeps
        // its content.
        if (!window)
            return;
        const TerminalSession* source = session(pane);
        // The name is empty when the session is gone or reports no foreground process; the sheet
        // then speaks of "A program".
        std::string name = source && source->foregroundProcessName() ? *source->foregroundProcessName() : "";
        if (name.empty())
            name = "A program";
        // The sheet carries the text along; nothing reaches the clipboard from this branch.
        window->setSheet(SheetKind{SheetKind::ClipboardWrite{text, std::move(name)}});
        return;
    }
    case ClipboardAccess::allow:
        if (environment_.clipboard)
            environment_.clipboard->setText(text);
        return;
    }
}

// Any setting other than allow gives none, ask included, because no question is put to the user
// for a read. An empty clipboard also gives none, so the caller cannot tell it from a refusal.
std::optional<std::string> PaneSessions::clipboardReadAnswer() const {
    if (state_.settings().clipboardRead != ClipboardAccess::allow || !environment_.clipboard)
        return std::nullopt;
    std::string text = environment_.clipboard->text();
    if (text.empty())
        return std::nullopt;
    return text;
}

} // namespace ravlen
