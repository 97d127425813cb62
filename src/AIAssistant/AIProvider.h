#pragma once
// The language-model services the assistant can talk to.

#include "AIAssistant/Url.h"
#include "Support/CaseText.h"
#include "Support/Json.h"
#include "Support/Result.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

enum class AIProviderKind { anthropic, openAI, openAICompatible };

template <> struct CaseNames<AIProviderKind> {
    static constexpr std::array<std::string_view, 3> names{"anthropic", "openAI", "openAICompatible"};
};

namespace AIProviderKinds {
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
