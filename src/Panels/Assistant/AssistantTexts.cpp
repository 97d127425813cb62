/*
 * Builds the panel's wording from modes, provider settings, request previews and answers. The
 * functions keep no state and work from their arguments and constants alone. Where there may be no
 * line to show, the result is an empty optional rather than an empty string, so a caller can tell
 * the two apart.
 */
#include "Panels/Assistant/AssistantTexts.h"

#include "AIAssistant/AIClient.h"
#include "AIAssistant/NetworkPolicy.h"

#include <QString>

namespace ravlen::AssistantTexts {
namespace {

constexpr const char* separator = " \u00B7 ";

// Unicode's space separators (Zs) and tab; line breaks are not among them.
bool isTrimmedSpace(QChar character) {
    // Testing the category also covers spaces outside ASCII, such as the no-break space. A line
    // feed is a control character, so it does not match.
    return character == u'\t' || character.category() == QChar::Separator_Space;
}

} // namespace

std::string modeLabel(AIMode mode) {
    switch (mode) {
    case AIMode::explain:
        return "Explain";
    case AIMode::suggest:
        return "Suggest";
    case AIMode::draftCommand:
        return "Draft command";
    case AIMode::reviewDiff:
        return "Review diff";
    case AIMode::agentWorkspace:
        return "Agent workspace";
    }
    // Reached only by a value outside the listed modes. With no default case above, a compiler can
    // warn when a new mode has no label.
    return "Explain";
}

std::string placeholder(AIMode mode) {
    switch (mode) {
    case AIMode::explain:
        return "What should be explained?";
    case AIMode::suggest:
        return "What are you trying to do?";
    case AIMode::draftCommand:
        return "Describe the command you need";
    case AIMode::reviewDiff:
        return "What should the review focus on?";
    case AIMode::agentWorkspace:
        return "Describe the task to plan across agents";
    }
    return "What should be explained?";
}

std::optional<std::string> providerLine(const std::optional<AIProviderConfig>& provider) {
    if (!provider)
        return std::nullopt;
    std::string host;
    // A colon marks an IPv6 literal, which gets its brackets back: "::1" becomes "[::1]", while
    // "localhost" stays as it is.
    if (const std::optional<std::string>& written = provider->baseURL.host)
        host = written->find(':') != std::string::npos ? "[" + *written + "]" : *written;
    return provider->label + separator + (provider->model.empty() ? "no model set" : provider->model) +
           separator + host;
}

// Attached text is enough by itself, even with an empty question. With no source, " \t" gives
// false and "\n" gives true.
bool canPreview(std::string_view question, ContextSource source) {
    if (source != ContextSource::none)
        return true;
    // Decoded first because a non-ASCII space takes several bytes in UTF-8. The length is passed
    // along since a string_view need not end in a null.
    const QString text = QString::fromUtf8(question.data(), static_cast<qsizetype>(question.size()));
    for (QChar character : text)
        if (!isTrimmedSpace(character))
            return true;
    return false;
}

std::string destination(const ContextPreview& preview) {
    const std::string host = preview.destinationHost();
    return preview.isLocalDestination() ? host + " (this computer)" : host;
}

std::string modelName(const std::string& model) {
    return model.empty() ? "\u2014" : model;
}

std::string size(std::int64_t byteCount) {
    return std::to_string(byteCount) + " bytes";
}

std::string maskingSummary(const std::vector<RedactionFinding>& findings) {
    if (findings.empty())
        return "no secret detected";
    std::string summary;
    for (const RedactionFinding& finding : findings) {
        // The comma goes before each entry but the first. Counts of 2 and 1 give "2× " and the
        // first kind, then ", 1× " and the second, in the order of the findings.
        if (!summary.empty())
            summary += ", ";
        summary += std::to_string(finding.count) + "\u00D7 " + std::string(caseText(finding.kind));
    }
    return summary;
}

std::optional<std::string> cutNote(const AIResponse& response) {
    // Tested first, so an answer that is both cut by the client and truncated by the provider gets
    // this note. The shift by 20 turns bytes into whole MiB, rounding down: 8388608 gives 8.
    if (response.isCut)
        return "The answer was longer than " + std::to_string(AIClient::maximumAnswerBytes >> 20) +
               " MiB; Ravlen stopped reading it there and shows its start.";
    if (response.isTruncated())
        return cutOffNote;
    return std::nullopt;
}

std::optional<std::string> usageLine(const AIUsage& usage) {
    // Tests whether the counts are present, not their values: 0 and 85 still give "0 tokens in ·
    // 85 out".
    if (!usage.inputTokens || !usage.outputTokens)
        return std::nullopt;
    return std::to_string(*usage.inputTokens) + " tokens in" + separator +
           std::to_string(*usage.outputTokens) + " out";
}

std::string badge(RiskLevel level) {
    switch (level) {
    case RiskLevel::safe:
        return "NO KNOWN RISK";
    case RiskLevel::caution:
        return "CAUTION";
    case RiskLevel::destructive:
        return "DESTRUCTIVE";
    }
    // A level outside the enum falls back to a warning, not to the badge that reports no known
    // risk.
    return "CAUTION";
}

} // namespace ravlen::AssistantTexts
