#include "AIAssistant/ProviderWire.h"

#include "AIAssistant/TextHelpers.h"
#include "Support/Json.h"

#include <map>

namespace ravlen::ProviderWire {
namespace {

using json::Json;

const std::string notExpectedFormat = "the provider response is not in the expected format";

// Thrown and caught inside this file only: a value of the wrong shape.
struct WrongShape {};

const Json& object(const Json& value) {
    if (!value.is_object()) {
        throw WrongShape{};
    }
    return value;
}

const Json* optionalMember(const Json& container, const char* key) {
    const auto found = container.find(key);
    return found == container.end() || found->is_null() ? nullptr : &*found;
}

const Json& requiredMember(const Json& container, const char* key) {
    const Json* member = optionalMember(container, key);
    if (member == nullptr) {
        throw WrongShape{};
    }
    return *member;
}

std::string asText(const Json& value) {
    if (!value.is_string()) {
        throw WrongShape{};
    }
    return value.get<std::string>();
}

std::optional<std::string> optionalText(const Json& container, const char* key) {
    const Json* member = optionalMember(container, key);
    return member ? std::optional<std::string>(asText(*member)) : std::nullopt;
}

std::optional<std::int64_t> optionalInteger(const Json& container, const char* key) {
    const Json* member = optionalMember(container, key);
    if (member == nullptr) {
        return std::nullopt;
    }
    if (!member->is_number_integer()) {
        throw WrongShape{};
    }
    return member->get<std::int64_t>();
}

const Json& array(const Json& value) {
    if (!value.is_array()) {
        throw WrongShape{};
    }
    return value;
}

std::optional<Json> parseJson(std::string_view text) {
    auto parsed = json::parse(text);
    return parsed ? std::optional<Json>(std::move(*parsed)) : std::nullopt;
}

AIResponse decodeOpenAI(const Json& body) {
    const Json& choices = array(requiredMember(object(body), "choices"));
    AIResponse response;
    response.model = optionalText(body, "model");
    if (const Json* usage = optionalMember(body, "usage")) {
        response.usage = {optionalInteger(object(*usage), "prompt_tokens"),
                          optionalInteger(*usage, "completion_tokens")};
    }
    // Every choice must be well formed even though only the first is read.
    for (const auto& choice : choices) {
        const Json& message = object(requiredMember(object(choice), "message"));
        optionalText(message, "content");
        optionalText(message, "refusal");
        optionalText(choice, "finish_reason");
    }
    if (choices.empty()) {
        throw AIClientError::decoding("the response contains no choice");
    }
    const Json& message = requiredMember(choices[0], "message");
    const auto content = optionalText(message, "content");
    if (!content && optionalText(message, "refusal")) {
        throw AIClientError::refused(std::nullopt);
    }
    response.text = content.value_or("");
    response.stopReason = optionalText(choices[0], "finish_reason");
    return response;
}

AIResponse decodeAnthropic(const Json& body) {
    const Json& blocks = array(requiredMember(object(body), "content"));
    AIResponse response;
    std::string text;
    for (const auto& block : blocks) {
        const std::string type = asText(requiredMember(object(block), "type"));
        const auto blockText = optionalText(block, "text");
        if (type == "text" && blockText) {
            text += *blockText;
        }
    }
    response.model = optionalText(body, "model");
    response.stopReason = optionalText(body, "stop_reason");
    std::optional<std::string> category;
    if (const Json* details = optionalMember(body, "stop_details")) {
        category = optionalText(object(*details), "category");
    }
    if (const Json* usage = optionalMember(body, "usage")) {
        response.usage = {optionalInteger(object(*usage), "input_tokens"),
                          optionalInteger(*usage, "output_tokens")};
    }
    if (response.stopReason == "refusal") {
        throw AIClientError::refused(category);
    }
    response.text = std::move(text);
    return response;
}

} // namespace

std::optional<ErrorDetail> decodeErrorEnvelope(std::string_view text) {
    const auto body = parseJson(text);
    if (!body || !body->is_object()) {
        return std::nullopt;
    }
    const Json* error = optionalMember(*body, "error");
    if (error == nullptr) {
        return std::nullopt;
    }
    if (error->is_string()) {
        return ErrorDetail{std::nullopt, std::nullopt, error->get<std::string>()};
    }
    if (!error->is_object()) {
        return std::nullopt;
    }
    auto stringMember = [&](const char* key) -> std::optional<std::string> {
        const Json* member = optionalMember(*error, key);
        return member && member->is_string() ? std::optional<std::string>(member->get<std::string>())
                                             : std::nullopt;
    };
    return ErrorDetail{stringMember("type"), stringMember("code"), stringMember("message")};
}

std::optional<Url> endpoint(const AIProviderConfig& provider) {
    Url url = provider.baseURL;
    if (!url.host || url.host->empty()) {
        return std::nullopt;
    }
    std::string path = url.path;
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    if (path.size() >= 3 && path.compare(path.size() - 3, 3, "/v1") == 0) {
        path.erase(path.size() - 3);
    }
    path += provider.kind == AIProviderKind::anthropic ? "/v1/messages" : "/v1/chat/completions";
    url.path = path;
    url.query.reset();
    url.fragment.reset();
    url.user.reset();
    url.password.reset();
    return url;
}

Result<std::string, AIClientError> body(const ContextPreview& preview, bool stream) {
    auto message = [](const char* role, const std::string& content) {
        return Json{{"role", role}, {"content", content}};
    };
    Json body = Json::object();
    body["model"] = preview.model();
    switch (preview.provider.kind) {
    case AIProviderKind::anthropic:
        body["max_tokens"] = preview.maxOutputTokens;
        body["system"] = preview.systemPrompt;
        body["messages"] = Json::array({message("user", preview.payloadText)});
        break;
    case AIProviderKind::openAI:
    case AIProviderKind::openAICompatible:
        body["messages"] =
            Json::array({message("system", preview.systemPrompt), message("user", preview.payloadText)});
        body[preview.provider.kind == AIProviderKind::openAI ? "max_completion_tokens" : "max_tokens"] =
            preview.maxOutputTokens;
        break;
    }
    if (stream) {
        body["stream"] = true;
    }
    return json::dump(body);
}

Result<AIResponse, AIClientError> decodeResponse(const HTTPResponse& response, AIProviderKind kind) {
    const auto parsed = parseJson(response.body);
    if (!parsed) {
        return fail(AIClientError::decoding(notExpectedFormat));
    }
    AIResponse decoded;
    try {
        decoded = kind == AIProviderKind::anthropic ? decodeAnthropic(*parsed) : decodeOpenAI(*parsed);
    } catch (const AIClientError& error) {
        return fail(error);
    } catch (const WrongShape&) {
        return fail(AIClientError::decoding(notExpectedFormat));
    } catch (const json::Json::exception&) {
        return fail(AIClientError::decoding(notExpectedFormat));
    }
    decoded.requestID = response.header("request-id");
    if (!decoded.requestID) {
        decoded.requestID = response.header("x-request-id");
    }
    return decoded;
}

Result<StreamEvent, AIClientError>
parseStreamLine(std::string_view line, AIProviderKind kind,
                const std::function<std::string(std::string_view)>& sanitize) {
    const std::string trimmed = text::trimmedSpacesAndTabs(line);
    if (trimmed.rfind("data:", 0) != 0) {
        return StreamEvent{};
    }
    const std::string payload = text::trimmedSpacesAndTabs(std::string_view(trimmed).substr(5));
    if (payload == "[DONE]") {
        return StreamEvent{StreamEvent::Kind::done, {}};
    }
    if (const auto error = decodeErrorEnvelope(payload)) {
        AIAPIError apiError;
        apiError.status = 200;
        apiError.type = error->type ? error->type : error->code;
        apiError.kind = apiError.type == "overloaded_error"   ? AIAPIErrorKind::overloaded
                        : apiError.type == "rate_limit_error" ? AIAPIErrorKind::rateLimited
                                                              : AIAPIErrorKind::server;
        apiError.message = sanitize(error->message.value_or("stream error"));
        return fail(AIClientError::api(std::move(apiError)));
    }
    const auto parsed = parseJson(payload);
    if (!parsed) {
        return StreamEvent{};
    }
    try {
        if (kind != AIProviderKind::anthropic) {
            const Json* choices = optionalMember(object(*parsed), "choices");
            if (choices == nullptr || array(*choices).empty()) {
                return StreamEvent{};
            }
            for (const auto& choice : *choices) {
                if (const Json* delta = optionalMember(object(choice), "delta")) {
                    optionalText(object(*delta), "content");
                }
            }
            const Json* delta = optionalMember((*choices)[0], "delta");
            const auto content = delta ? optionalText(*delta, "content") : std::nullopt;
            if (content && !content->empty()) {
                return StreamEvent{StreamEvent::Kind::text, *content};
            }
            return StreamEvent{};
        }
        const std::string type = asText(requiredMember(object(*parsed), "type"));
        std::optional<std::string> deltaType, deltaText, stopReason;
        if (const Json* delta = optionalMember(*parsed, "delta")) {
            deltaType = optionalText(object(*delta), "type");
            deltaText = optionalText(*delta, "text");
            stopReason = optionalText(*delta, "stop_reason");
        }
        if (type == "content_block_delta" && deltaType == "text_delta" && deltaText && !deltaText->empty()) {
            return StreamEvent{StreamEvent::Kind::text, *deltaText};
        }
        if (type == "message_delta" && stopReason == "refusal") {
            return fail(AIClientError::refused(std::nullopt));
        }
        if (type == "message_stop") {
            return StreamEvent{StreamEvent::Kind::done, {}};
        }
    } catch (const WrongShape&) {
    } catch (const json::Json::exception&) {
    }
    return StreamEvent{};
}

std::string reasonPhrase(int status) {
    static const std::map<int, std::string> phrases = {
        {100, "Continue"},
        {101, "Switching Protocols"},
        {200, "OK"},
        {201, "Created"},
        {202, "Accepted"},
        {203, "Non-Authoritative Information"},
        {204, "No Content"},
        {205, "Reset Content"},
        {206, "Partial Content"},
        {300, "Multiple Choices"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {304, "Not Modified"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {406, "Not Acceptable"},
        {407, "Proxy Authentication Required"},
        {408, "Request Timeout"},
        {409, "Conflict"},
        {410, "Gone"},
        {411, "Length Required"},
        {412, "Precondition Failed"},
        {413, "Content Too Large"},
        {414, "URI Too Long"},
        {415, "Unsupported Media Type"},
        {416, "Range Not Satisfiable"},
        {417, "Expectation Failed"},
        {418, "I'm a teapot"},
        {421, "Misdirected Request"},
        {422, "Unprocessable Content"},
        {423, "Locked"},
        {424, "Failed Dependency"},
        {425, "Too Early"},
        {426, "Upgrade Required"},
        {428, "Precondition Required"},
        {429, "Too Many Requests"},
        {431, "Request Header Fields Too Large"},
        {451, "Unavailable For Legal Reasons"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
        {505, "HTTP Version Not Supported"},
        {507, "Insufficient Storage"},
        {511, "Network Authentication Required"},
    };
    const auto found = phrases.find(status);
    return found == phrases.end() ? "Unknown Status" : found->second;
}

} // namespace ravlen::ProviderWire
