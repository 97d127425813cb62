/*
 * Decides from a URL's parts and two flags whether a request may go out. The checks run from
 * scheme to host to transport, and the first to fail names the error. The loopback test reads the
 * host's text and feeds both the local-only rule and the exemption for plain HTTP.
 */
#include "AIAssistant/NetworkPolicy.h"

#include "AIAssistant/TextHelpers.h"

#include <algorithm>
#include <arpa/inet.h>
#include <array>
#include <cctype>
#include <vector>

namespace ravlen {

Status<NetworkPolicyError> NetworkPolicy::validate(const Url& url) const {
    const std::string scheme = text::lowercased(url.scheme);
    if (scheme != "http" && scheme != "https") {
        return fail(NetworkPolicyError{NetworkPolicyError::Kind::unsupportedScheme, scheme});
    }
    if (!url.host || url.host->empty()) {
        return fail(NetworkPolicyError{NetworkPolicyError::Kind::invalidURL, {}});
    }
    const std::string& host = *url.host;
    const bool isLocal = isLoopbackLiteral(host);
    if (localOnly && !isLocal) {
        return fail(NetworkPolicyError{NetworkPolicyError::Kind::remoteDestinationRefused, host});
    }
    if (scheme == "https" || isLocal || allowsInsecureRemoteHTTP) {
        return Ok{};
    }
    return fail(NetworkPolicyError{NetworkPolicyError::Kind::insecureTransport, host});
}

bool NetworkPolicy::isLoopbackLiteral(std::string_view input) {
    std::string host = text::lowercased(input);
    // "[::1]" becomes "::1", since inet_pton accepts no brackets.
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') {
        host = host.substr(1, host.size() - 2);
    }
    if (host == "localhost") {
        return true;
    }
    // Empty pieces are kept, so "127..0.1" yields four pieces and fails the digit test, while the
    // short form "127.1" yields two and is not taken as loopback.
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (true) {
        const auto dot = host.find('.', start);
        pieces.push_back(host.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) {
            break;
        }
        start = dot + 1;
    }
    // libcurl and the resolver read a number with a leading zero as octal ("010" is 8, "08" is no
    // number and makes the host a name to look up), so such a piece counts only when it is below 8
    // and so reads the same either way.
    const bool dottedDecimal =
        pieces.size() == 4 && std::all_of(pieces.begin(), pieces.end(), [](const std::string& piece) {
            // Three digits at most also keeps std::stoi within range.
            return !piece.empty() && piece.size() <= 3 &&
                   std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                   (piece.front() != '0' || std::stoi(piece) < 8);
        });
    if (dottedDecimal) {
        std::array<int, 4> numbers{};
        for (std::size_t index = 0; index < 4; ++index) {
            numbers[index] = std::stoi(pieces[index]);
            if (numbers[index] > 255) {
                return false;
            }
        }
        return numbers[0] == 127;
    }
    if (host.find(':') == std::string::npos) {
        return false;
    }
    if (!std::all_of(host.begin(), host.end(),
                     [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) || c == ':'; })) {
        return false;
    }
    std::array<unsigned char, 16> address{};
    if (::inet_pton(AF_INET6, host.c_str(), address.data()) != 1) {
        return false;
    }
    // Comparing the parsed bytes makes "::1" and "0:0:0:0:0:0:0:1" equal.
    return std::all_of(address.begin(), address.begin() + 15, [](unsigned char byte) { return byte == 0; }) &&
           address[15] == 1;
}

json::Json NetworkPolicy::toJson() const {
    return json::Json{{"localOnly", localOnly}, {"allowsInsecureRemoteHTTP", allowsInsecureRemoteHTTP}};
}

json::JsonResult<NetworkPolicy> NetworkPolicy::fromJson(const json::Json& value) {
    // A flag that cannot be read fails the whole policy instead of falling back to its default.
    auto localOnly = json::boolField(value, "localOnly");
    if (!localOnly) {
        return fail(localOnly.error());
    }
    auto insecure = json::boolField(value, "allowsInsecureRemoteHTTP");
    if (!insecure) {
        return fail(insecure.error());
    }
    return NetworkPolicy{*localOnly, *insecure};
}

} // namespace ravlen
