#pragma once
// What differs on the wire between the two dialects: the Anthropic Messages interface and the
// OpenAI Chat Completions interface (also spoken by local servers).

#include "AIAssistant/AIProvider.h"
#include "AIAssistant/AIRecords.h"
#include "AIAssistant/HTTPTransport.h"
#include "Support/Result.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen {

struct StreamEvent {
    enum class Kind { text, done, ignored };
    Kind kind = Kind::ignored;
    std::string text; // a non-empty fragment, for `text`
    bool operator==(const StreamEvent&) const = default;
};

namespace ProviderWire {

// The "error" member of an error answer or stream line.
struct ErrorDetail {
    std::optional<std::string> type;
    std::optional<std::string> code;
    std::optional<std::string> message;
    bool operator==(const ErrorDetail&) const = default;
};
// Reads tolerantly: a string under "error" is the message; in an object, members that are not
// strings count as absent. Nothing when the text is not such an envelope.
std::optional<ErrorDetail> decodeErrorEnvelope(std::string_view text);

// The request URL: the base URL's path without trailing slashes and one trailing "/v1", then the
// dialect's resource path; user, password, query and fragment are dropped.
std::optional<Url> endpoint(const AIProviderConfig& provider);
// Compact JSON with sorted keys; the same bytes for the preview's size and for what is sent.
Result<std::string, AIClientError> body(const ContextPreview& preview, bool stream);
// For a status from 200 to 299.
Result<AIResponse, AIClientError> decodeResponse(const HTTPResponse& response, AIProviderKind kind);
Result<StreamEvent, AIClientError>
parseStreamLine(std::string_view line, AIProviderKind kind,
                const std::function<std::string(std::string_view)>& sanitize);

// The standard reason phrase of a status code ("Not Found"), or "Unknown Status".
std::string reasonPhrase(int status);

} // namespace ProviderWire
} // namespace ravlen
