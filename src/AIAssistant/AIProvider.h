#pragma once
// The language-model services the assistant can talk to.

#include "AIAssistant/Url.h"
#include "Support/Json.h"
#include "Support/Result.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

enum class AIProviderKind { anthropic, openAI, openAICompatible };

namespace AIProviderKinds {
const std::vector<AIProviderKind>& allCases();
std::string_view rawValue(AIProviderKind kind);
std::optional<AIProviderKind> fromRaw(std::string_view raw); // exact text, letter case included
std::string displayName(AIProviderKind kind);
Url defaultBaseURL(AIProviderKind kind);
std::string defaultModel(AIProviderKind kind);
std::vector<std::string> suggestedModels(AIProviderKind kind);
bool requiresAPIKey(AIProviderKind kind);
} // namespace AIProviderKinds

struct AIProviderConfig {
    std::string id; // also the name of its API key in the secret store
    AIProviderKind kind = AIProviderKind::anthropic;
    std::string label;
    Url baseURL;
    std::string model;

    // Only an absent value takes the kind's default; an empty label or model stays empty.
    static AIProviderConfig make(std::string id, AIProviderKind kind,
                                 std::optional<std::string> label = std::nullopt,
                                 std::optional<Url> baseURL = std::nullopt,
                                 std::optional<std::string> model = std::nullopt);

    json::Json toJson() const;
    static json::JsonResult<AIProviderConfig> fromJson(const json::Json& value);

    bool operator==(const AIProviderConfig&) const = default;
};

} // namespace ravlen
