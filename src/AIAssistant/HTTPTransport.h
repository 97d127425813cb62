#pragma once
// The assistant engine's only road to the network: one fully built request in, the status, headers
// and body out. It knows nothing of providers, keys or policies.

#include "AIAssistant/Url.h"
#include "Support/Result.h"

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <string_view>

namespace ravlen {

using HTTPHeaders = std::map<std::string, std::string>;

struct HTTPRequest {
    Url url;
    std::string method;
    HTTPHeaders headers; // names keep the case they were given in
    std::string body;
    // The most of the response's body kept: beyond it the transfer stops and the response says it
    // was cut. None keeps everything.
    std::optional<std::size_t> maximumResponseBytes;

    // Shows neither the values of credential headers nor the body, only its size.
    std::string description() const;
    friend std::ostream& operator<<(std::ostream& out, const HTTPRequest& request) {
        return out << request.description();
    }
    bool operator==(const HTTPRequest&) const = default;
};

// Lower-case header names whose values the text form of a request hides.
bool isCredentialHeader(std::string_view name);

struct HTTPResponse {
    int statusCode = 0;
    HTTPHeaders headers;
    std::string body;
    // The body reached the request's maximum and the rest was never read.
    bool isCut = false;

    // Ignores letter case in the name.
    std::optional<std::string> header(std::string_view name) const;
    bool operator==(const HTTPResponse&) const = default;
};

struct HTTPError {
    std::string message;
    const std::string& description() const { return message; }
    // A streamed body that went beyond the request's maximum.
    static HTTPError cut(std::size_t maximumBytes);
    bool operator==(const HTTPError&) const = default;
};

// The parts of a streamed exchange: the head once it has arrived, then the body line by line
// (without terminators). `onLine` returns false to stop reading. A body beyond the request's maximum
// stops the exchange with an error, after the lines it held.
struct HTTPStreamHandlers {
    std::function<void(int statusCode, const HTTPHeaders& headers)> onHead;
    std::function<bool(const std::string& line)> onLine;
};

class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;
    // Blocks until the whole response has arrived, the exchange failed or `stop` was requested.
    // Every status code is a normal result.
    virtual Result<HTTPResponse, HTTPError> send(const HTTPRequest& request, std::stop_token stop = {}) = 0;
    // The default reads the whole response with send() and then hands on its lines.
    virtual Status<HTTPError> streamLines(const HTTPRequest& request, const HTTPStreamHandlers& handlers,
                                          std::stop_token stop = {});
};

} // namespace ravlen
