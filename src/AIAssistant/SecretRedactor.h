#pragma once
// Masks secrets in text before it leaves the machine, is recorded or exported: each secret becomes
// "[REDACTED:" + kind + "]", and only the counts per kind are reported.

#include "AIAssistant/SecretValue.h"
#include "Support/Json.h"
#include "Support/Regex.h"
#include "Support/Result.h"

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

std::string_view rawValue(SecretKind kind);
std::optional<SecretKind> secretKindFromRaw(std::string_view raw);
const std::vector<SecretKind>& allSecretKinds();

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
