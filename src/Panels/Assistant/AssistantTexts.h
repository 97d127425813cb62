#pragma once
// The assistant panel's words: fixed texts, and the lines it builds from the provider, the preview and the
// answer. Pure functions, so every wording is tested without a widget.

#include "AIAssistant/AIProvider.h"
#include "AIAssistant/AIRecords.h"
#include "AIAssistant/RiskAssessment.h"
#include "AIAssistant/SecretRedactor.h"
#include "AppCore/ContextSource.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen::AssistantTexts {

inline constexpr const char* title = "Rav Intelligence";
inline constexpr const char* subtitle = "Optional. Bring your own key. Nothing is sent without a preview.";
inline constexpr const char* offHeading = "Rav Intelligence is off.";
inline constexpr const char* offExplanation =
    "When enabled, you can ask a model to explain output, suggest or draft commands, or review a diff. You "
    "choose what text is attached, you see the exact payload before it is sent, secrets are masked, and no "
    "command ever runs without your confirmation. The terminal works fully without it.";
inline constexpr const char* enableButton = "Enable Rav Intelligence";
inline constexpr const char* localOnly = "Local only";
inline constexpr const char* attachLabel = "Attach";
inline constexpr const char* attachTip = "Terminal text is only attached when you choose it here";
inline constexpr const char* questionName = "Question";
inline constexpr const char* previewButton = "Preview Request\u2026";
inline constexpr const char* clearButton = "Clear";
inline constexpr const char* noProvider = "No provider configured. Add one in Settings \u203A Intelligence.";

inline constexpr const char* previewHeading = "THIS WILL BE SENT";
inline constexpr const char* payloadName = "Exact text that will be sent";
inline constexpr const char* cancelButton = "Cancel";
inline constexpr const char* sendButton = "Send";

inline constexpr const char* cutOffNote = "The answer was cut off by the output limit.";
inline constexpr const char* proposalsHeading = "SUGGESTED COMMANDS \u2014 never run automatically";
inline constexpr const char* insertButton = "Insert";
inline constexpr const char* insertTip = "Place at the prompt without running";
inline constexpr const char* reviewButton = "Review & Run\u2026";
inline constexpr const char* runTitle = "Run this suggested command?";
inline constexpr const char* historySource = "assistant";

// The mode picker's label of a mode, and the question's placeholder in it.
std::string modeLabel(AIMode mode);
std::string placeholder(AIMode mode);

// "label · model · host", "no model set" for an empty model; the host as written in the URL (an IPv6
// literal in its brackets) or nothing. None without a provider: the panel then shows `noProvider`.
std::optional<std::string> providerLine(const std::optional<AIProviderConfig>& provider);

// Preview Request… waits for a question or for attached terminal text. Only spaces and tabs at the ends
// are ignored: a question of line breaks is a question.
bool canPreview(std::string_view question, ContextSource source);

// The preview's rows.
std::string destination(const ContextPreview& preview);
std::string modelName(const std::string& model);
std::string size(std::int64_t byteCount);
std::string maskingSummary(const std::vector<RedactionFinding>& findings);

// Why the answer shown is not all of it: the client stopped reading at its bound, or the provider's
// output limit ended it. None for a whole answer.
std::optional<std::string> cutNote(const AIResponse& response);
// "1200 tokens in · 85 out"; none unless both counts are known.
std::optional<std::string> usageLine(const AIUsage& usage);
std::string badge(RiskLevel level);

} // namespace ravlen::AssistantTexts
