/*
 * Builds the JSON requests for AI providers and reads their replies, in two wire formats: one for
 * the Anthropic kind and a chat completions format shared by the others. A whole reply is parsed
 * and handed to the decoder for its kind, which reads it through one ShapeReader and reports a
 * wrong shape as a decoding error. Streamed replies are read line by line with no state kept
 * between calls, and a line with nothing usable gives a default event. Errors the provider reports
 * inside a stream go through the same envelope reader that is offered to callers.
 */
#include "AIAssistant/ProviderWire.h"

#include "AIAssistant/JsonPrefix.h"
#include "AIAssistant/TextHelpers.h"
#include "Support/Json.h"

#include <map>

namespace ravlen::ProviderWire {
namespace {

using json::Json;

const std::string notExpectedFormat = "the provider response is not in the expected format";

// Reads a provider's JSON with Support's strict readers and keeps whether every value read had the
// expected shape. Each read takes the container as a pointer and gives nothing for a null one, so a
// chain of reads stops quietly at the first missing or misshapen value; `ok()` then says false.
class ShapeReader {
public:
    bool ok() const { return ok_; }

    // A member that may be missing or null (never a wrong shape by itself).
    static const Json* member(const Json* container, const char* key) {
        // A container that is not an object gives null without touching `ok_`, so callers wrap it
        // in object() where a wrong shape must count.
        if (container == nullptr || !container->is_object()) {
            return nullptr;
        }
        const auto found = container->find(key);
        return found == container->end() || found->is_null() ? nullptr : &*found;
    }
    const Json* required(const Json* container, const char* key) {
        const Json* found = member(container, key);
        // A null container was already judged by the read that produced it, so only a member
        // absent from a present container fails here. An explicit JSON null counts as absent.
        expect(container == nullptr || found != nullptr);
        return found;
    }
    // A null pointer passes through without clearing `ok_`, which lets optional objects such as
    // "stop_details" be left out.
    const Json* object(const Json* value) { return value && expect(value->is_object()) ? value : nullptr; }
    const Json* array(const Json* value) { return value && expect(value->is_array()) ? value : nullptr; }

    // Members that may be missing or null, and otherwise must be text or a whole number.
    std::optional<std::string> text(const Json* container, const char* key) {
        return optional<std::string>(container, key, json::toText);
    }
    std::optional<std::int64_t> integer(const Json* container, const char* key) {
        return optional<std::int64_t>(container, key, json::toInt);
    }
    // A text member that must be there.
    std::optional<std::string> requiredText(const Json* container, const char* key) {
        // Presence and type are checked in turn: {"type": null} fails in required(), {"type": 5}
        // in text().
        return text(required(container, key) ? container : nullptr, key);
    }

private:
    bool expect(bool rightShape) {
        // Once false it stays false, so one check after a run of reads covers them all.
        ok_ = ok_ && rightShape;
        return rightShape;
    }

    template <class T, class Reader>
    std::optional<T> optional(const Json* container, const char* key, Reader reader) {
        if (container == nullptr) {
            return std::nullopt;
        }
        // An absent member is a good result holding nothing, so it leaves `ok_` alone; a value the
        // reader rejects clears it.
        auto value = json::optionalField<T>(*container, key, reader);
        return expect(value.ok()) ? *value : std::nullopt;
    }

    bool ok_ = true;
};

std::optional<Json> parseJson(std::string_view text) {
    auto parsed = json::parse(text);
    return parsed ? std::optional<Json>(std::move(*parsed)) : std::nullopt;
}

AIClientError notInTheExpectedFormat() {
    return AIClientError::decoding(notExpectedFormat);
}

Result<AIResponse, AIClientError> decodeOpenAI(const Json& body) {
    ShapeReader shape;
    const Json* choices = shape.array(shape.required(shape.object(&body), "choices"));
    AIResponse response;
    response.model = shape.text(&body, "model");
    if (const Json* usage = ShapeReader::member(&body, "usage")) {
        const Json* counts = shape.object(usage);
        // If "usage" is not an object, `counts` is null and both numbers stay empty, but the reply
        // is then rejected below.
        response.usage = {shape.integer(counts, "prompt_tokens"), shape.integer(counts, "completion_tokens")};
    }
    // Every choice must be well formed even though only the first is read.
    for (std::size_t index = 0; choices && index < choices->size(); ++index) {
        const Json& choice = (*choices)[index];
        const Json* message = shape.object(shape.required(shape.object(&choice), "message"));
        // The values are discarded; these reads only record whether the types are right.
        shape.text(message, "content");
        shape.text(message, "refusal");
        shape.text(&choice, "finish_reason");
    }
    // `choices` is null only when one of its reads cleared ok(), so past this check it can be
    // dereferenced.
    if (!shape.ok()) {
        return fail(notInTheExpectedFormat());
    }
    // An empty array has the right shape, so it needs its own test before element 0 is read.
    if (choices->empty()) {
        return fail(AIClientError::decoding("the response contains no choice"));
    }
    const Json* message = ShapeReader::member(&(*choices)[0], "message");
    const auto content = shape.text(message, "content");
    // A refusal counts only when the content is missing or null; an empty string is still an
    // answer.
    if (!content && shape.text(message, "refusal")) {
        return fail(AIClientError::refused(std::nullopt));
    }
    response.text = content.value_or("");
    response.stopReason = shape.text(&(*choices)[0], "finish_reason");
    return response;
}

Result<AIResponse, AIClientError> decodeAnthropic(const Json& body) {
    ShapeReader shape;
    const Json* blocks = shape.array(shape.required(shape.object(&body), "content"));
    AIResponse response;
    std::string text;
    for (std::size_t index = 0; blocks && index < blocks->size(); ++index) {
        const Json& block = (*blocks)[index];
        const auto type = shape.requiredText(shape.object(&block), "type");
        const auto blockText = shape.text(&block, "text");
        // Text blocks are joined with nothing between them, "Hel" and "lo" giving "Hello". Blocks
        // of other types add nothing, yet their "type" must be present and their "text", if there,
        // must be a string.
        if (type == "text" && blockText) {
            text += *blockText;
        }
    }
    response.model = shape.text(&body, "model");
    response.stopReason = shape.text(&body, "stop_reason");
    // Read before the shape check so that a misshapen "stop_details" counts against the reply even
    // when it was not refused.
    const auto category = shape.text(shape.object(ShapeReader::member(&body, "stop_details")), "category");
    if (const Json* usage = ShapeReader::member(&body, "usage")) {
        const Json* counts = shape.object(usage);
        response.usage = {shape.integer(counts, "input_tokens"), shape.integer(counts, "output_tokens")};
    }
    if (!shape.ok()) {
        return fail(notInTheExpectedFormat());
    }
    // A refusal discards the text gathered so far and keeps only the category, which may be empty.
    if (response.stopReason == "refusal") {
        return fail(AIClientError::refused(category));
    }
    response.text = std::move(text);
    return response;
}

} // namespace

// Reads leniently, unlike the reply decoders: a member of an unexpected type is treated as absent.
// {"error": "busy"} gives just a message, and {"error": {"code": 429}} gives a detail with all
// three fields empty, which still tells the caller that an error was reported. Only a missing,
// null or otherwise shaped "error" gives nothing.
std::optional<ErrorDetail> decodeErrorEnvelope(std::string_view text) {
    const auto body = parseJson(text);
    if (!body || !body->is_object()) {
        return std::nullopt;
    }
    const Json* error = ShapeReader::member(&*body, "error");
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
        const Json* member = ShapeReader::member(error, key);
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
    // The base may be given with or without "/v1" and trailing slashes. "/proxy/v1/" is trimmed to
    // "/proxy/v1", then "/proxy", and becomes "/proxy/v1/messages" for the Anthropic kind.
    // Trimming must come first, or the suffix test would miss "/v1/".
    std::string path = url.path;
    while (!path.empty() && path.back() == '/') {
        path.pop_back();
    }
    if (path.ends_with("/v1")) {
        path.erase(path.size() - 3);
    }
    path += provider.kind == AIProviderKind::anthropic ? "/v1/messages" : "/v1/chat/completions";
    url.path = path;
    // Only the scheme, host, port and path of the base carry over; a query or user name written in
    // it does not reach the endpoint.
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
        // This format takes the system prompt as a top-level field; the other sends it as the
        // first message.
        body["system"] = preview.systemPrompt;
        body["messages"] = Json::array({message("user", preview.payloadText)});
        break;
    case AIProviderKind::openAI:
    case AIProviderKind::openAICompatible:
        body["messages"] =
            Json::array({message("system", preview.systemPrompt), message("user", preview.payloadText)});
        // The two kinds differ only in the name of the output limit.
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
    // A body cut at {"choices":[{"message":{"content":"Hel is closed to
    // {"choices":[{"message":{"content":"Hel"}}]} and decodes as a partial answer. If the cut came
    // before a required member, decoding still fails.
    const auto parsed = parseJson(response.isCut ? JsonPrefix::closed(response.body) : response.body);
    if (!parsed) {
        return fail(AIClientError::decoding(notExpectedFormat));
    }
    auto decoded = kind == AIProviderKind::anthropic ? decodeAnthropic(*parsed) : decodeOpenAI(*parsed);
    if (!decoded) {
        return decoded;
    }
    // Set only on success, so a decoding error or refusal carries neither the cut flag nor a
    // request id.
    decoded->isCut = response.isCut;
    decoded->requestID = response.header("request-id");
    if (!decoded->requestID) {
        decoded->requestID = response.header("x-request-id");
    }
    return decoded;
}

Result<StreamEvent, AIClientError>
parseStreamLine(std::string_view line, AIProviderKind kind,
                const std::function<std::string(std::string_view)>& sanitize) {
    const std::string trimmed = text::trimmedSpacesAndTabs(line);
    // Blank lines and other fields, such as "event:", give the default event.
    if (!trimmed.starts_with("data:")) {
        return StreamEvent{};
    }
    const std::string payload = text::trimmedSpacesAndTabs(std::string_view(trimmed).substr(5));
    // Tested before parsing because [DONE] is not valid JSON and would otherwise be skipped like
    // any bad line, losing the end of the stream.
    if (payload == "[DONE]") {
        return StreamEvent{StreamEvent::Kind::done, {}};
    }
    if (const auto error = decodeErrorEnvelope(payload)) {
        AIAPIError apiError;
        apiError.status = 200;
        // The code stands in only when there is no type: a lone code of "rate_limit_error" gives
        // rateLimited, but beside another type it is ignored.
        apiError.type = error->type ? error->type : error->code;
        apiError.kind = apiError.type == "overloaded_error"   ? AIAPIErrorKind::overloaded
                        : apiError.type == "rate_limit_error" ? AIAPIErrorKind::rateLimited
                                                              : AIAPIErrorKind::server;
        // The provider's own wording is kept only after passing through `sanitize`.
        apiError.message = sanitize(error->message.value_or("stream error"));
        return fail(AIClientError::api(std::move(apiError)));
    }
    const auto parsed = parseJson(payload);
    if (!parsed) {
        return StreamEvent{};
    }
    // A line of the wrong shape is skipped, as a line that is not JSON is.
    ShapeReader shape;
    if (kind != AIProviderKind::anthropic) {
        // A chunk without choices, or with an empty list, carries no text.
        const Json* choices = shape.array(ShapeReader::member(shape.object(&*parsed), "choices"));
        if (choices == nullptr || choices->empty()) {
            return StreamEvent{};
        }
        // As in the whole reply, each choice is checked though only the first supplies text; here
        // a missing "delta" is accepted.
        for (const Json& choice : *choices) {
            shape.text(shape.object(ShapeReader::member(shape.object(&choice), "delta")), "content");
        }
        const auto content = shape.text(ShapeReader::member(&(*choices)[0], "delta"), "content");
        if (shape.ok() && content && !content->empty()) {
            return StreamEvent{StreamEvent::Kind::text, *content};
        }
        return StreamEvent{};
    }
    const auto type = shape.requiredText(shape.object(&*parsed), "type");
    // Events without a "delta" leave the three reads below empty and still count as well shaped.
    const Json* delta = shape.object(ShapeReader::member(&*parsed, "delta"));
    const auto deltaType = shape.text(delta, "type");
    const auto deltaText = shape.text(delta, "text");
    const auto stopReason = shape.text(delta, "stop_reason");
    if (!shape.ok()) {
        return StreamEvent{};
    }
    if (type == "content_block_delta" && deltaType == "text_delta" && deltaText && !deltaText->empty()) {
        return StreamEvent{StreamEvent::Kind::text, *deltaText};
    }
    // The refusal arrives in a later event than the text, so text events may already have been
    // handed out when this error ends the stream.
    if (type == "message_delta" && stopReason == "refusal") {
        return fail(AIClientError::refused(std::nullopt));
    }
    // This format marks its end with a typed event where the other uses [DONE].
    if (type == "message_stop") {
        return StreamEvent{StreamEvent::Kind::done, {}};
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
    // A status not listed, such as 599, gives "Unknown Status" rather than an empty phrase.
    const auto found = phrases.find(status);
    return found == phrases.end() ? "Unknown Status" : found->second;
}

} // namespace ravlen::ProviderWire
