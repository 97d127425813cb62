#pragma once
// The records that pass between the request preview, the consent gate, the wire formats and the
// assistant client.

#include "AIAssistant/AIProvider.h"
#include "AIAssistant/NetworkPolicy.h"
#include "AIAssistant/ProposedCommand.h"
#include "AIAssistant/SecretRedactor.h"
#include "AIAssistant/Url.h"
#include "Support/CaseText.h"
#include "Support/Iso8601.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ravlen {

enum class AIMode { explain, suggest, draftCommand, reviewDiff, agentWorkspace };

// The case text is also the JSON form.
template <> struct CaseNames<AIMode> {
    static constexpr std::array<std::string_view, 5> names{"explain", "suggest", "draftCommand", "reviewDiff",
                                                           "agentWorkspace"};
};

namespace AIModes {
// The common preamble, a line feed and the mode's task line.
std::string systemPrompt(AIMode mode);
} // namespace AIModes

enum class AIAPIErrorKind {
    invalidRequest,
    authentication,
    permission,
    notFound,
    rateLimited,
    overloaded,
    server,
    other
};

template <> struct CaseNames<AIAPIErrorKind> {
    static constexpr std::array<std::string_view, 8> names{"invalidRequest", "authentication", "permission",
                                                           "notFound",       "rateLimited",    "overloaded",
                                                           "server",         "other"};
};

struct AIAPIError {
    int status = 0;
    AIAPIErrorKind kind = AIAPIErrorKind::other;
    std::optional<std::string> type;
    std::string message; // masked and cut
    std::optional<std::string> requestID;
    std::optional<double> retryAfter;

    bool isRetryable() const;
    bool operator==(const AIAPIError&) const = default;
};

struct AIClientError {
    enum class Kind {
        policyViolation,
        missingAPIKey,
        secretStore,
        transport,
        api,
        refused,
        decoding,
        invalidEndpoint
    };
    Kind kind = Kind::invalidEndpoint;
    std::optional<NetworkPolicyError> policyError; // policyViolation
    std::string text;                    // missingAPIKey: the provider id; secretStore, transport, decoding
    std::optional<AIAPIError> apiError;  // api
    std::optional<std::string> category; // refused

    static AIClientError policyViolation(NetworkPolicyError error) {
        return {Kind::policyViolation, error, {}, {}, {}};
    }
    static AIClientError missingAPIKey(std::string providerID) {
        return {Kind::missingAPIKey, {}, std::move(providerID), {}, {}};
    }
    static AIClientError secretStore(std::string description) {
        return {Kind::secretStore, {}, std::move(description), {}, {}};
    }
    static AIClientError transport(std::string description) {
        return {Kind::transport, {}, std::move(description), {}, {}};
    }
    static AIClientError api(AIAPIError error) { return {Kind::api, {}, {}, std::move(error), {}}; }
    static AIClientError refused(std::optional<std::string> category) {
        return {Kind::refused, {}, {}, {}, std::move(category)};
    }
    static AIClientError decoding(std::string text) { return {Kind::decoding, {}, std::move(text), {}, {}}; }
    static AIClientError invalidEndpoint() { return {}; }

    bool operator==(const AIClientError&) const = default;
};

// The terminal context of a request.
struct AIContext {
    std::optional<std::string> selectedText;
    std::optional<std::string> workingDirectory;
    std::optional<std::string> host;
    std::optional<std::string> shell;
    std::string question;

    static AIContext make(std::string question, std::optional<std::string> selectedText = std::nullopt,
                          std::optional<std::string> workingDirectory = std::nullopt,
                          std::optional<std::string> host = std::nullopt,
                          std::optional<std::string> shell = std::nullopt) {
        return {std::move(selectedText), std::move(workingDirectory), std::move(host), std::move(shell),
                std::move(question)};
    }
    // The message text: the context, selection and request sections, one empty line between them.
    std::string composedText() const;
    bool operator==(const AIContext&) const = default;
};

// A preview is refused with the network policy's own error, or with the client's error when no
// endpoint can be formed or the text cannot be masked or encoded.
using ContextPreviewError = std::variant<AIClientError, NetworkPolicyError>;

struct ContextPreview {
    AIProviderConfig provider;
    AIMode mode = AIMode::explain;
    Url endpoint;
    std::string systemPrompt;
    std::string payloadText; // masked
    std::vector<RedactionFinding> findings;
    std::int64_t byteCount = 0; // of the non-streaming request body
    std::int64_t maxOutputTokens = 1;

    const std::string& model() const { return provider.model; }
    std::string destinationHost() const { return endpoint.host.value_or(""); }
    bool isLocalDestination() const { return NetworkPolicy::isLoopbackLiteral(destinationHost()); }

    // Fixes exactly what will be sent: endpoint, policy check, masked text and the body's size.
    static Result<ContextPreview, ContextPreviewError>
    make(AIMode mode, const AIContext& context, const AIProviderConfig& provider, const NetworkPolicy& policy,
         const SecretRedactor& redactor, std::int64_t maxOutputTokens);

    bool operator==(const ContextPreview&) const = default;
};

struct ApprovedPreview {
    ContextPreview preview;
    SystemTime approvedAt;
    bool operator==(const ApprovedPreview&) const = default;
};

struct AIUsage {
    std::optional<std::int64_t> inputTokens;
    std::optional<std::int64_t> outputTokens;
    bool operator==(const AIUsage&) const = default;
};

struct AIResponse {
    std::string text;
    std::optional<std::string> model;
    std::optional<std::string> stopReason;
    AIUsage usage;
    std::optional<std::string> requestID;
    // The provider sent more than the client keeps: `text` is the start of the answer.
    bool isCut = false;

    // Far beyond a real answer's, so that a hostile one cannot make the panel build and rate rows
    // without end: the commands after the first `maximumProposals`, and any longer than
    // `maximumProposalBytes`, are not proposed (they stay in the text).
    static constexpr std::size_t maximumProposals = 50;
    static constexpr std::size_t maximumProposalBytes = 8 * 1024;

    bool isTruncated() const;
    // One proposal per command of the reply's fenced shell blocks, each rated and with a fresh id.
    std::vector<ProposedCommand> proposedCommands(const std::optional<std::string>& workingDirectory,
                                                  const std::optional<std::string>& host,
                                                  bool isMultiHost) const;

    bool operator==(const AIResponse&) const = default;
};

} // namespace ravlen
