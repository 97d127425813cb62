#pragma once
// Saving the text of a pane's terminal (scrollback and screen) to a plain-text file the user picks,
// with secrets masked unless the user unticks the box; the outcome is the window's banner.

#include "AIAssistant/SecretRedactor.h"
#include "Support/Identifiers.h"
#include "Support/Result.h"

#include <functional>
#include <string>
#include <string_view>

namespace ravlen {

class AppModel;
class WindowState;

namespace SessionExporter {

struct ExportedText {
    std::string text;
    int masked = 0; // secrets replaced by markers
    bool operator==(const ExportedText&) const = default;
};

using Redact = std::function<Result<RedactionResult, RedactionError>(std::string_view)>;

// The redactor with no known secrets of its own.
Redact standardRedactor();

// The lines without trailing blank ones, each ended by a line feed, masked when asked. A masking that
// fails is an error, never unmasked text.
Result<ExportedText, RedactionError> exportText(std::string_view text, bool maskSecrets,
                                                const Redact& redact = standardRedactor());

// A file-name stem from a pane title: no path or line separators, trimmed, at most 60 characters,
// "session" when nothing is left.
std::string sanitizedFileName(std::string_view title);

// Asks the environment's export destinations where to save the pane's text and writes it there when
// the user confirms. The text is read at that moment, so what printed meanwhile is included. Nothing
// happens without a session or without a way to ask.
void exportPane(const PaneID& pane, AppModel& model, WindowState& window, Redact redact = standardRedactor());

} // namespace SessionExporter

} // namespace ravlen
