// The session's answers to the reports of its engine and its view.

#include "PTYProcess/WorkingDirectoryReport.h"
#include "Support/Utf8.h"
#include "TerminalCore/ReportRules.h"
#include "TerminalCore/TerminalSession.h"
#include "TerminalCore/UserInputScope.h"

namespace ravlen {

void TerminalSession::sizeChanged(int columns, int rows) {
    assign(columns_, columns, &TerminalSession::columnsChanged);
    assign(rows_, rows, &TerminalSession::rowsChanged);
    if (!process_)
        return;
    const QSize pixels = attachedView() ? attachedView()->pixelSize() : QSize();
    process_->resize(ReportRules::clampedCount(columns), ReportRules::clampedCount(rows),
                     ReportRules::clampedExtent(pixels.width()), ReportRules::clampedExtent(pixels.height()));
}

void TerminalSession::titleChanged(std::string_view title) {
    assign(reportedTitle_, ReportRules::filteredTitle(title), &TerminalSession::reportedTitleChanged);
}

void TerminalSession::workingDirectoryReported(std::optional<std::string_view> text) {
    if (!text)
        return;
    std::optional<std::string> path = WorkingDirectoryReport::path(*text);
    if (!path)
        return;
    directoryWasReported_ = true;
    assign(workingDirectory_, std::move(path), &TerminalSession::workingDirectoryChanged);
    assign(reportedRemoteHost_, WorkingDirectoryReport::remoteHost(*text, ReportRules::localHostNames()),
           &TerminalSession::reportedRemoteHostChanged);
}

void TerminalSession::send(std::string_view bytes, vt::SendKind kind) {
    if (process_)
        process_->write(bytes);
    // Only what the user typed or pasted is reported; the engine's answers to the program and mouse or
    // focus reports are written but never count as user input, even while a key press is being handled.
    if (vt::isUserInput(kind) && UserInputScope::isActive())
        emit userInputSent(std::string(bytes));
}

void TerminalSession::openLink(std::string_view uri, std::string_view) {
    emit openLinkRequested(std::string(uri));
}

void TerminalSession::bell() {
    ++bellCount_;
    emit bellCountChanged();
}

void TerminalSession::clipboardWrite(std::string_view bytes) {
    if (bytes.empty() || !utf8::isValid(bytes))
        return;
    emit clipboardWriteRequested(std::string(bytes));
}

std::optional<std::string> TerminalSession::clipboardRead() {
    if (!clipboardReadProvider)
        return std::nullopt;
    return clipboardReadProvider();
}

} // namespace ravlen
