/*
 * Provides the parts of the HTTP layer that need no network code: a loggable text form of
 * requests, header lookup, and a line-by-line reading built on send(). The default streamLines()
 * buffers the whole response, reports the head, then passes on complete lines until the handler or
 * the stop token ends it. A response cut at its maximum still delivers its whole lines before the
 * error.
 */
#include "AIAssistant/HTTPTransport.h"

#include "AIAssistant/TextHelpers.h"
#include "Support/Utf8.h"

#include <array>

namespace ravlen {

bool isCredentialHeader(std::string_view name) {
    // Entries must be lower case, since the name is lowercased before an exact comparison.
    static constexpr std::array<std::string_view, 5> names = {"x-api-key", "authorization",
                                                              "proxy-authorization", "api-key", "cookie"};
    const std::string lower = text::lowercased(name);
    for (std::string_view credential : names) {
        if (lower == credential) {
            return true;
        }
    }
    return false;
}

std::string HTTPRequest::description() const {
    // std::map orders names by code point, so "Accept" comes before "accept".
    std::string entries;
    for (const auto& [name, value] : headers) {
        if (!entries.empty()) {
            entries += ", ";
        }
        entries += name + ": " + (isCredentialHeader(name) ? std::string("<redacted>") : value);
    }
    return "HTTPRequest(" + method + " " + url.text() + ", headers: [" + entries +
           "], body: " + std::to_string(body.size()) + " bytes)";
}

std::optional<std::string> HTTPResponse::header(std::string_view name) const {
    const std::string wanted = text::lowercased(name);
    // If two keys differ only in case, the first in map order wins, so "Accept" is found before
    // "accept".
    for (const auto& [key, value] : headers) {
        if (text::lowercased(key) == wanted) {
            return value;
        }
    }
    return std::nullopt;
}

HTTPError HTTPError::cut(std::size_t maximumBytes) {
    return HTTPError{"The answer is larger than " + std::to_string(maximumBytes) +
                     " bytes; the rest of it was not read."};
}

Status<HTTPError> HTTPTransport::streamLines(const HTTPRequest& request, const HTTPStreamHandlers& handlers,
                                             std::stop_token stop) {
    auto response = send(request, stop);
    if (!response) {
        return fail(response.error());
    }
    if (handlers.onHead) {
        handlers.onHead(response->statusCode, response->headers);
    }
    std::string_view body = response->body;
    if (response->isCut) {
        // The line the cut went through is not whole.
        const std::size_t lastBreak = body.rfind('\n');
        // "a\nb\nc" keeps "a\nb\n"; without any line break nothing is kept. Doing this before
        // sanitizing also drops a character split by the cut.
        body = body.substr(0, lastBreak == std::string_view::npos ? 0 : lastBreak + 1);
    }
    for (const auto& line : text::splitLines(utf8::sanitized(body))) {
        // Stopping early counts as success, even for a cut response, and skips the error below.
        if (stop.stop_requested() || (handlers.onLine && !handlers.onLine(line))) {
            return Ok{};
        }
    }
    if (response->isCut) {
        return fail(HTTPError::cut(request.maximumResponseBytes.value_or(response->body.size())));
    }
    return Ok{};
}

} // namespace ravlen
