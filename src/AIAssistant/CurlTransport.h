#pragma once
// The production transport over libcurl: TLS verified, redirects never followed (a request can
// never leave the host the policy checked), loopback never through a proxy, no cookies,
// credentials or cache kept.

#include "AIAssistant/HTTPTransport.h"

namespace ravlen {

class CurlTransport final : public HTTPTransport {
public:
    static constexpr double connectTimeoutSeconds = 60;

    // `timeout` bounds each whole exchange, in seconds; the assistant uses 600.
    explicit CurlTransport(double timeout = 600);

    Result<HTTPResponse, HTTPError> send(const HTTPRequest& request, std::stop_token stop = {}) override;
    Status<HTTPError> streamLines(const HTTPRequest& request, const HTTPStreamHandlers& handlers,
                                  std::stop_token stop = {}) override;

    double timeout() const { return timeout_; }

private:
    double timeout_;
};

} // namespace ravlen
