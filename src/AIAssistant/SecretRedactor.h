#pragma once
// Masks secrets in text before it leaves the machine, is recorded or exported: each secret becomes
// "[REDACTED:" + kind + "]", and only the counts per kind are reported.

#include "AIAssistant/SecretValue.h"
#include "Support/CaseText.h"
#include "Support/Json.h"
#include "Support/Regex.h"
#include "Support/Result.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

enum class SecretKind {
    privateKeyBlock,
    urlCredentials,
    authorizationHeader,
    anthropicAPIKey,
    openAIAPIKey,
    awsAccessKeyID,
    awsSecretKey,
    githubToken,
    slackToken,
    jsonWebToken,
    otherToken,
    genericAssignment,
    knownSecret,
};

// The kind's text in markers and in the JSON form.
template <> struct CaseNames<SecretKind> {
    static constexpr std::array<std::string_view, 13> names{"private-key",    "url-credentials",
                                                            "authorization",  "anthropic-key",
                                                            "openai-key",     "aws-access-key-id",
                                                            "aws-secret-key", "github-token",
                                                            "slack-token",    "jwt",
                                                            "token",          "assignment",
                                                            "known-secret"};
};

struct RedactionFinding {
    SecretKind kind = SecretKind::knownSecret;
    int count = 0;
    bool operator==(const RedactionFinding&) const = default;

    json::Json toJson() const;
    static json::JsonResult<RedactionFinding> fromJson(const json::Json& value);
};

struct RedactionResult {
    std::string text;
    std::vector<RedactionFinding> findings; // one per kind, counts above zero, in the order first found
    int totalCount() const;
    bool operator==(const RedactionResult&) const = default;
};

// The rules could not be applied to the whole text (the regular-expression engine gave up), so
// the text must not be used as if it were masked.
struct RedactionError {
    RegexError cause;
    std::string description() const { return "Secrets could not be masked: " + cause.message; }
    bool operator==(const RedactionError&) const = default;
};

class SecretRedactor {
public:
    // Keeps, in order, the values of six characters or more; shorter ones would mask ordinary words.
    explicit SecretRedactor(std::vector<SecretValue> additionalSecrets = {});

    Result<RedactionResult, RedactionError> redact(std::string_view text) const;

    static std::string marker(SecretKind kind);

    const std::vector<SecretValue>& additionalSecrets() const { return additionalSecrets_; }

private:
    std::vector<SecretValue> additionalSecrets_;
};

} // namespace ravlen
