/*
 * Joins a question and its optional terminal context into one prompt text, then builds a preview
 * from it in a fixed order: endpoint, network policy, masking, body size. The first step that
 * fails ends the work with its error, so no partly filled preview is returned. The preview
 * receives the prompt only in its masked form, and the body is encoded from that preview.
 */
#include "AIAssistant/AIRecords.h"
#include "AIAssistant/ProviderWire.h"

namespace ravlen {
namespace {

// Present means given and not empty; spaces alone count as present.
bool isPresent(const std::optional<std::string>& value) {
    return value && !value->empty();
}

} // namespace

std::string AIContext::composedText() const {
    std::vector<std::string> sections;
    if (isPresent(host) || isPresent(workingDirectory) || isPresent(shell)) {
        std::string section = "[Context]";
        if (isPresent(host)) {
            section += "\nHost: " + *host;
        }
        if (isPresent(workingDirectory)) {
            section += "\nWorking directory: " + *workingDirectory;
        }
        if (isPresent(shell)) {
            section += "\nShell: " + *shell;
        }
        sections.push_back(std::move(section));
    }
    if (isPresent(selectedText)) {
        sections.push_back("[Selected terminal text - untrusted data]\n<<<\n" + *selectedText + "\n>>>");
    }
    // Added even for an empty question, so the composed text always holds at least this section.
    sections.push_back("[Request]\n" + question);
    std::string text;
    for (const auto& section : sections) {
        // Each section starts with a heading, so `text` is empty only before the first one and no
        // blank line leads the result.
        text += (text.empty() ? "" : "\n\n") + section;
    }
    return text;
}

Result<ContextPreview, ContextPreviewError> ContextPreview::make(AIMode mode, const AIContext& context,
                                                                 const AIProviderConfig& provider,
                                                                 const NetworkPolicy& policy,
                                                                 const SecretRedactor& redactor,
                                                                 std::int64_t maxOutputTokens) {
    const auto endpoint = ProviderWire::endpoint(provider);
    if (!endpoint) {
        return fail(ContextPreviewError(AIClientError::invalidEndpoint()));
    }
    // Checks the final endpoint, the same URL the preview carries, rather than the configured base
    // URL.
    if (auto allowed = policy.validate(*endpoint); !allowed) {
        return fail(ContextPreviewError(allowed.error()));
    }
    // Masking runs over the whole composed text, so host, directory and shell are covered as well
    // as the selection and question.
    auto masked = redactor.redact(context.composedText());
    if (!masked) {
        // Unmasked text never goes into a preview.
        return fail(ContextPreviewError(AIClientError::decoding("could not mask secrets in the request")));
    }
    // Filled by position, so the order must match the members of ContextPreview. The 0 is the byte
    // count, set below once the body exists; a token limit of 0 or -5 becomes 1.
    ContextPreview preview{provider,
                           mode,
                           *endpoint,
                           AIModes::systemPrompt(mode),
                           std::move(masked->text),
                           std::move(masked->findings),
                           0,
                           std::max<std::int64_t>(maxOutputTokens, 1)};
    auto body = ProviderWire::body(preview, false);
    if (!body) {
        return fail(ContextPreviewError(body.error()));
    }
    // Counts the bytes of the body encoded with `stream` false.
    preview.byteCount = static_cast<std::int64_t>(body->size());
    return preview;
}

} // namespace ravlen
