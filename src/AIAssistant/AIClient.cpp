/*
 * Turns an approved preview into one HTTP POST and maps the outcome to a value or a typed error.
 * Both send and stream begin with prepare, which stops at its first failure, so the transport is
 * reached only with a permitted endpoint, a settled key and an encoded body. The key stays beside
 * the prepared request because the error paths need it again to mask it out of provider and
 * transport text. A status outside 200 to 299 ends in apiError on both paths; stream first has to
 * gather that body line by line.
 */
#include "AIAssistant/AIClient.h"

#include "AIAssistant/ProviderWire.h"
#include "AIAssistant/TextHelpers.h"
#include "Support/Utf8.h"

#include <cstdlib>

namespace ravlen {
namespace {

// Counted in grapheme clusters, not bytes, so a cut never falls inside a visible character and the
// kept text can be longer than 600 bytes.
constexpr std::size_t maximumErrorCharacters = 600;

std::optional<double> retryDelay(const std::optional<std::string>& header) {
    if (!header) {
        return std::nullopt;
    }
    const std::string text = text::trimmedSpacesAndTabs(*header);
    // Seconds as a decimal number; an HTTP date or anything else gives no delay.
    if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) {
        return std::nullopt;
    }
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use: "1.5" is read to its end and gives 1.5,
    // while "1-2" stops after the 1 and gives no delay.
    if (end != text.c_str() + text.size()) {
        return std::nullopt;
    }
    return seconds;
}

AIAPIErrorKind kindForStatus(int status) {
    switch (status) {
    case 400:
    case 413:
    case 422:
        return AIAPIErrorKind::invalidRequest;
    case 401:
        return AIAPIErrorKind::authentication;
    case 403:
        return AIAPIErrorKind::permission;
    case 404:
        return AIAPIErrorKind::notFound;
    case 429:
        return AIAPIErrorKind::rateLimited;
    case 503:
    // 503 and 529 have their own case ahead of the 5xx range below, so they count as overloaded
    // and not as server. Both kinds are retryable.
    case 529:
        return AIAPIErrorKind::overloaded;
    default:
        return status >= 500 && status <= 599 ? AIAPIErrorKind::server : AIAPIErrorKind::other;
    }
}

std::optional<std::string> requestID(const HTTPResponse& response) {
    auto id = response.header("request-id");
    return id ? id : response.header("x-request-id");
}

bool isSuccess(int status) {
    return status >= 200 && status <= 299;
}

} // namespace

AIClient::AIClient(std::shared_ptr<HTTPTransport> transport, std::shared_ptr<SecretStore> secrets,
                   NetworkPolicy policy)
    : transport_(std::move(transport)), secrets_(std::move(secrets)), policy_(policy) {}

// An absent key only means that there is no known value to mask; the redactor still runs.
std::string AIClient::sanitize(std::string_view input, const std::optional<SecretValue>& key) {
    std::vector<SecretValue> known;
    if (key) {
        known.push_back(*key);
    }
    // Masking comes before cutting: a secret cut in half at the limit might no longer be
    // recognised, and its first part would stay readable.
    auto masked = SecretRedactor(std::move(known)).redact(input);
    if (!masked) {
        // Text that could not be checked for secrets is not passed on at all.
        return "(the text could not be checked for secrets and is not shown)";
    }
    const auto clusters = utf8::graphemeClusters(masked->text);
    if (clusters.size() <= maximumErrorCharacters) {
        return masked->text;
    }
    const std::string_view& last = clusters[maximumErrorCharacters - 1];
    // The clusters are views into masked->text, so the pointer difference is the byte offset just
    // past cluster 600. With 700 clusters, the first 600 stay and "..." follows; with exactly 600
    // the text is returned whole above.
    const std::size_t cut = static_cast<std::size_t>(last.data() + last.size() - masked->text.data());
    return masked->text.substr(0, cut) + "...";
}

AIAPIError AIClient::apiError(int status, const HTTPHeaders& headers, std::string_view body,
                              const std::optional<SecretValue>& key) {
    const auto envelope = ProviderWire::decodeErrorEnvelope(body);
    std::optional<std::string> type;
    std::optional<std::string> message;
    if (envelope) {
        // Some error bodies carry a code but no type; the code then stands in for it.
        type = envelope->type ? envelope->type : envelope->code;
        message = envelope->message;
    }
    // Built without a body, only to use the header lookup of HTTPResponse.
    const HTTPResponse response{status, headers, {}};
    AIAPIError error;
    error.status = status;
    error.kind = kindForStatus(status);
    error.type = type;
    // The fallback is chosen before masking, so a body that cannot be decoded still yields a
    // message, the reason phrase of the status.
    error.message = sanitize(message.value_or(ProviderWire::reasonPhrase(status)), key);
    error.requestID = requestID(response);
    error.retryAfter = retryDelay(response.header("retry-after"));
    return error;
}

Result<AIClient::Prepared, AIClientError> AIClient::prepare(const ApprovedPreview& approved,
                                                            bool stream) const {
    const ContextPreview& preview = approved.preview;
    // Comes first so that no key is read from the store for an endpoint the policy refuses.
    if (auto allowed = policy_.validate(preview.endpoint); !allowed) {
        return fail(AIClientError::policyViolation(allowed.error()));
    }
    auto stored = secrets_->secret(preview.provider.id);
    if (!stored) {
        return fail(AIClientError::secretStore(stored.error().description()));
    }
    std::optional<SecretValue> key = std::move(*stored);
    // An empty stored key counts as no key. Otherwise it would pass the missing-key check below
    // and go out as an empty credential.
    if (key && key->isEmpty()) {
        key.reset();
    }
    const AIProviderKind kind = preview.provider.kind;
    // Only an openAICompatible provider may be used without a key; its request then carries no
    // authorization header.
    if (!key && kind != AIProviderKind::openAICompatible) {
        return fail(AIClientError::missingAPIKey(preview.provider.id));
    }
    auto body = ProviderWire::body(preview, stream);
    if (!body) {
        return fail(AIClientError::decoding("could not encode the request"));
    }
    HTTPRequest request{preview.endpoint,
                        "POST",
                        {{"content-type", "application/json"}},
                        std::move(*body),
                        maximumAnswerBytes};
    if (stream) {
        request.headers["accept"] = "text/event-stream";
    }
    if (kind == AIProviderKind::anthropic) {
        request.headers["anthropic-version"] = "2023-06-01";
        // The key is present here, since the check above has already returned for this kind
        // without one. The other branch has to test it.
        request.headers["x-api-key"] = key->reveal();
    } else if (key) {
        request.headers["authorization"] = "Bearer " + key->reveal();
    }
    // The key is moved out last, after the headers have taken their copies of its text.
    return Prepared{std::move(request), std::move(key)};
}

Result<AIResponse, AIClientError> AIClient::send(const ApprovedPreview& approved,
                                                 std::stop_token stop) const {
    auto prepared = prepare(approved, false);
    if (!prepared) {
        return fail(prepared.error());
    }
    auto response = transport_->send(prepared->request, stop);
    if (!response) {
        return fail(AIClientError::transport(sanitize(response.error().description(), prepared->key)));
    }
    if (!isSuccess(response->statusCode)) {
        return fail(AIClientError::api(
            apiError(response->statusCode, response->headers, response->body, prepared->key)));
    }
    return ProviderWire::decodeResponse(*response, approved.preview.provider.kind);
}

Status<AIClientError> AIClient::stream(const ApprovedPreview& approved,
                                       const std::function<bool(const std::string&)>& onText,
                                       std::stop_token stop) const {
    auto prepared = prepare(approved, true);
    if (!prepared) {
        return fail(prepared.error());
    }
    const std::optional<SecretValue>& key = prepared->key;
    const AIProviderKind kind = approved.preview.provider.kind;
    int status = 0;
    HTTPHeaders headers;
    std::string errorBody;
    std::optional<AIClientError> failure;
    HTTPStreamHandlers handlers;
    // The head must arrive before the first line: status starts at 0, which is not a success, so
    // an earlier line would be collected as error text. The handlers capture locals by reference
    // and must not be called after this function returns.
    handlers.onHead = [&](int statusCode, const HTTPHeaders& responseHeaders) {
        status = statusCode;
        headers = responseHeaders;
    };
    handlers.onLine = [&](const std::string& line) {
        if (!isSuccess(status)) {
            // The line feeds are put back so that apiError can decode the whole body once the
            // transfer is over.
            errorBody += line + "\n";
            return true;
        }
        auto event = ProviderWire::parseStreamLine(
            line, kind, [&](std::string_view text) { return sanitize(text, key); });
        if (!event) {
            // Returning false only stops the transfer and cannot carry a reason, so the error is
            // kept here for after the call.
            failure = event.error();
            return false;
        }
        if (event->kind == StreamEvent::Kind::done) {
            return false;
        }
        if (event->kind == StreamEvent::Kind::text) {
            return onText(event->text);
        }
        return true;
    };
    auto streamed = transport_->streamLines(prepared->request, handlers, stop);
    // Looked at before the transport's own result, because a parse error is the more exact reason
    // for a transfer that the handler stopped.
    if (failure) {
        return fail(*failure);
    }
    if (!streamed) {
        return fail(AIClientError::transport(sanitize(streamed.error().description(), key)));
    }
    if (!isSuccess(status)) {
        return fail(AIClientError::api(apiError(status, headers, errorBody, key)));
    }
    return Ok{};
}

} // namespace ravlen
