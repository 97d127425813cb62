#include "AIAssistant/HTTPTransport.h"

#include "AIAssistant/TextHelpers.h"
#include "Support/Utf8.h"

#include <array>

namespace ravlen {

bool isCredentialHeader(std::string_view name) {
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
    for (const auto& [key, value] : headers) {
        if (text::lowercased(key) == wanted) {
            return value;
        }
    }
    return std::nullopt;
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
    for (const auto& line : text::splitLines(utf8::sanitized(response->body))) {
        if (stop.stop_requested() || (handlers.onLine && !handlers.onLine(line))) {
            break;
        }
    }
    return Ok{};
}

} // namespace ravlen
