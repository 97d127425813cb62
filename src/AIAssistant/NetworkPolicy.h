#pragma once
// Where assistant requests may go. Whether a host is this machine is decided from its text alone;
// nothing is looked up.

#include "AIAssistant/Url.h"
#include "Support/Json.h"
#include "Support/Result.h"

#include <string>
#include <string_view>

namespace ravlen {

struct NetworkPolicyError {
    enum class Kind { unsupportedScheme, remoteDestinationRefused, insecureTransport, invalidURL };
    Kind kind = Kind::invalidURL;
    std::string text; // the lower-cased scheme, or the host
    bool operator==(const NetworkPolicyError&) const = default;
};

struct NetworkPolicy {
    bool localOnly = false;
    bool allowsInsecureRemoteHTTP = false;

    Status<NetworkPolicyError> validate(const Url& url) const;
    static bool isLoopbackLiteral(std::string_view host);

    json::Json toJson() const;
    static json::JsonResult<NetworkPolicy> fromJson(const json::Json& value);

    bool operator==(const NetworkPolicy&) const = default;
};

} // namespace ravlen
