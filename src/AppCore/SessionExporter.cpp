/*
 * Turns a pane's terminal text into a file on disk. The export starts by asking for a destination
 * with a suggested name; the answer comes to a callback, which reads the buffer, tidies and
 * optionally masks it, and writes the file. A failure at either step ends the export with an error
 * banner, and success shows an info banner.
 */
#include "AppCore/SessionExporter.h"

#include "AppCore/AppModel.h"
#include "AppCore/ExportDestinations.h"
#include "Support/Files.h"
#include "Support/UnicodeText.h"
#include "Support/Utf8.h"
#include "TerminalCore/TerminalSession.h"

#include <QPointer>

#include <vector>

namespace ravlen::SessionExporter {

namespace {

constexpr std::size_t longestStem = 60;

bool isBlankLine(std::string_view line) {
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

std::string bannerText(int masked) {
    if (masked == 0)
        return "Session exported.";
    return "Exported with " + std::to_string(masked) + " secret(s) masked.";
}

// Reads the pane's text now and writes it where the user chose, reporting in the window's banner.
void write(const PaneID& pane, AppModel& model, WindowState& window, const ExportChoice& choice,
           const Redact& redact) {
    // Looked up again here because the session may have closed while the user was choosing a file.
    const TerminalSession* session = model.panes().session(pane);
    if (!session)
        return;
    const auto prepared = exportText(session->bufferText(), choice.maskSecrets, redact);
    if (!prepared) {
        window.setBanner(
            Banner::make(Banner::Style::error, "Export failed: " + prepared.error().description()));
        return;
    }
    // Created 0600 before the first byte is written, so unmasked text is never readable by others,
    // not even for a moment.
    if (auto written = files::writeAtomically(choice.path, prepared->text, 0600); !written) {
        window.setBanner(Banner::make(Banner::Style::error, "Export failed: " + written.error().message));
        return;
    }
    window.setBanner(Banner::make(Banner::Style::info, bannerText(prepared->masked)));
}

} // namespace

Redact standardRedactor() {
    return [](std::string_view text) { return SecretRedactor().redact(text); };
}

Result<ExportedText, RedactionError> exportText(std::string_view text, bool maskSecrets,
                                                const Redact& redact) {
    std::vector<std::string_view> lines;
    for (std::size_t start = 0;;) {
        const std::size_t end = text.find('\n', start);
        // The pieces are views into the caller's text, so nothing is copied until they are joined.
        // Text ending in a line feed yields one last empty piece.
        lines.push_back(
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    // "a\n\nb\n \n" splits into "a", "", "b", " " and ""; the last two go and the inner blank
    // stays, giving "a\n\nb\n". Text with nothing but blank lines becomes a single line feed.
    while (!lines.empty() && isBlankLine(lines.back()))
        lines.pop_back();
    std::string joined;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index > 0)
            joined += '\n';
        joined += lines[index];
    }
    joined += '\n';
    if (!maskSecrets)
        return ExportedText{std::move(joined), 0};
    // The redactor gets the joined text in one call rather than line by line, so it can see what
    // spans several lines.
    auto redacted = redact(joined);
    if (!redacted)
        return fail(redacted.error());
    return ExportedText{std::move(redacted->text), redacted->totalCount()};
}

std::string sanitizedFileName(std::string_view title) {
    std::string replaced(title);
    for (char& c : replaced) {
        if (c == '/' || c == ':' || c == '\\' || c == '\n' || c == '\r' || c == '\t')
            c = '-';
    }
    // Trimming comes after the replacement, so a leading tab has already become a dash and stays:
    // "\tlogs" gives "-logs", and a title of "/" gives "-" rather than the fallback name.
    const std::string_view stem = unicode::trimmed(replaced, unicode::isWhiteSpace);
    if (stem.empty())
        return "session";
    std::string shortened;
    std::size_t count = 0;
    for (std::string_view cluster : utf8::graphemeClusters(stem)) {
        // Counts grapheme clusters, not bytes, so an accented letter or emoji is never cut in
        // half. The 61st cluster ends the loop, and the result may be longer than 60 bytes.
        if (count++ == longestStem)
            break;
        shortened += cluster;
    }
    return shortened;
}

void exportPane(const PaneID& pane, AppModel& model, WindowState& window, Redact redact) {
    const auto& destinations = model.environment().exportDestinations;
    if (!model.panes().session(pane) || !destinations)
        return;
    // The answer may come after the model or window is destroyed; these pointers then read as null
    // and the callback does nothing.
    QPointer<AppModel> weakModel(&model);
    QPointer<WindowState> weakWindow(&window);
    destinations->ask(
        window, sanitizedFileName(model.paneTitle(pane)) + ".txt",
        [weakModel, weakWindow, pane, redact = std::move(redact)](std::optional<ExportChoice> choice) {
            if (choice && weakModel && weakWindow)
                write(pane, *weakModel, *weakWindow, *choice, redact);
        });
}

} // namespace ravlen::SessionExporter
