/*
 * Splits a URI reference into its parts, checks the characters of each, and writes the parts back
 * as text. Parsing first refuses bytes that may appear nowhere, then cuts off the scheme and the
 * authority from the front and the fragment and the query from the rest, leaving the path. Escapes
 * are checked but not decoded, so the parts hold the text as given. An absent part and an empty
 * one stay distinct, except for an empty port, which is dropped.
 */
#include "AIAssistant/Url.h"

#include <algorithm>
#include <cctype>

namespace ravlen {
namespace {

// Plain ranges instead of the C library's classification, so the locale has no say.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isHex(char c) {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
bool isUnreserved(char c) {
    return isAsciiLetter(c) || isAsciiDigit(c) || c == '-' || c == '.' || c == '_' || c == '~';
}
bool isSubDelimiter(char c) {
    return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos;
}

// Unreserved characters, sub-delimiters, percent escapes and the extra characters given.
bool isValidComponent(std::string_view text, std::string_view extra) {
    for (std::size_t index = 0; index < text.size(); ++index) {
        const char c = text[index];
        if (c == '%') {
            // An escape needs two hex digits after the sign: "%41" passes, "%4" and "%zz" do not.
            if (index + 2 >= text.size() || !isHex(text[index + 1]) || !isHex(text[index + 2])) {
                return false;
            }
            // Steps over the two digits; the loop's own increment steps past the last of them.
            index += 2;
            continue;
        }
        if (!isUnreserved(c) && !isSubDelimiter(c) && extra.find(c) == std::string_view::npos) {
            return false;
        }
    }
    return true;
}

bool isValidScheme(std::string_view scheme) {
    return !scheme.empty() && isAsciiLetter(scheme[0]) &&
           std::all_of(scheme.begin(), scheme.end(), [](char c) {
               return isAsciiLetter(c) || isAsciiDigit(c) || c == '+' || c == '-' || c == '.';
           });
}

bool isValidIpv6Literal(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return isHex(c) || c == ':' || c == '.'; }) &&
           text.find(':') != std::string_view::npos;
}

// Fills user, password, host and port from the text between "//" and the path. On failure some of
// these may already be set, so the caller has to discard the Url, as parse does.
bool parseAuthority(std::string_view authority, Url& url) {
    // The last "@" ends the user information. With "a@b@h" that leaves "a@b" in front, which is
    // refused because "@" has to be escaped there.
    const auto at = authority.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view userInfo = authority.substr(0, at);
        if (!isValidComponent(userInfo, ":")) {
            return false;
        }
        // The first colon divides the two, so "u:p:q" gives user "u" and password "p:q". Without a
        // colon the password stays absent, and substr takes the whole text as the user.
        const auto colon = userInfo.find(':');
        url.user = std::string(userInfo.substr(0, colon));
        if (colon != std::string_view::npos) {
            url.password = std::string(userInfo.substr(colon + 1));
        }
        authority = authority.substr(at + 1);
    }
    std::string_view portText;
    // Brackets are handled apart because the colons inside them do not introduce a port:
    // "[::1]:8080" gives host "::1" and port text "8080".
    if (!authority.empty() && authority[0] == '[') {
        const auto close = authority.find(']');
        if (close == std::string_view::npos || !isValidIpv6Literal(authority.substr(1, close - 1))) {
            return false;
        }
        url.host = std::string(authority.substr(1, close - 1));
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest[0] != ':') {
                return false;
            }
            portText = rest.substr(1);
        }
    } else {
        const auto colon = authority.find(':');
        const std::string_view host = authority.substr(0, colon);
        if (!std::all_of(host.begin(), host.end(), isUnreserved)) {
            return false;
        }
        url.host = std::string(host);
        if (colon != std::string_view::npos) {
            portText = authority.substr(colon + 1);
        }
    }
    if (!portText.empty()) {
        // At most five digits keeps std::stoi within int and free of exceptions. "99999" gets this
        // far and is refused by the range check; "00080" becomes 80.
        if (portText.size() > 5 || !std::all_of(portText.begin(), portText.end(), isAsciiDigit)) {
            return false;
        }
        const int port = std::stoi(std::string(portText));
        if (port > 65535) {
            return false;
        }
        url.port = port;
    }
    return true;
}

} // namespace

std::optional<Url> Url::parse(std::string_view text) {
    if (std::any_of(text.begin(), text.end(), [](char c) {
            const auto byte = static_cast<unsigned char>(c);
            return byte <= 0x20 || byte >= 0x7F || c == '\\' || c == '"' || c == '<' || c == '>' ||
                   c == '^' || c == '`' || c == '{' || c == '|' || c == '}';
        })) {
        return std::nullopt;
    }
    Url url;
    std::string_view rest = text;
    // The split of RFC 3986, Appendix B.
    const auto schemeEnd = rest.find_first_of(":/?#");
    // A colon ends a scheme only if no "/", "?" or "#" comes before it, so "a/b:c" is all path.
    // "localhost:80" reads as scheme "localhost" with path "80" and no host.
    if (schemeEnd != std::string_view::npos && rest[schemeEnd] == ':') {
        url.scheme = std::string(rest.substr(0, schemeEnd));
        if (!isValidScheme(url.scheme)) {
            return std::nullopt;
        }
        rest = rest.substr(schemeEnd + 1);
    }
    if (rest.starts_with("//")) {
        rest = rest.substr(2);
        const auto authorityEnd = rest.find_first_of("/?#");
        if (!parseAuthority(rest.substr(0, authorityEnd), url)) {
            return std::nullopt;
        }
        rest = authorityEnd == std::string_view::npos ? std::string_view() : rest.substr(authorityEnd);
    }
    const auto fragmentStart = rest.find('#');
    // The fragment goes before the query is looked for, because it may itself contain "?":
    // "/p#a?b" has fragment "a?b" and no query.
    if (fragmentStart != std::string_view::npos) {
        url.fragment = std::string(rest.substr(fragmentStart + 1));
        rest = rest.substr(0, fragmentStart);
    }
    const auto queryStart = rest.find('?');
    if (queryStart != std::string_view::npos) {
        url.query = std::string(rest.substr(queryStart + 1));
        rest = rest.substr(0, queryStart);
    }
    url.path = std::string(rest);
    if (!isValidComponent(url.path, ":@/") || (url.query && !isValidComponent(*url.query, ":@/?")) ||
        (url.fragment && !isValidComponent(*url.fragment, ":@/?"))) {
        return std::nullopt;
    }
    return url;
}

std::string Url::hostText() const {
    if (!host) {
        return {};
    }
    // A colon occurs in a parsed host only when it is an IPv6 literal, so it tells when the
    // brackets removed by the parser must return.
    return host->find(':') != std::string::npos ? "[" + *host + "]" : *host;
}

std::string Url::text() const {
    std::string out;
    if (!scheme.empty()) {
        out += scheme + ":";
    }
    // User, password and port are written only along with a host, and a password only along with a
    // user; parse sets them in no other combination.
    if (host) {
        out += "//";
        if (user) {
            out += *user;
            if (password) {
                out += ":" + *password;
            }
            out += "@";
        }
        out += hostText();
        if (port) {
            out += ":" + std::to_string(*port);
        }
    }
    out += path;
    if (query) {
        out += "?" + *query;
    }
    if (fragment) {
        out += "#" + *fragment;
    }
    return out;
}

} // namespace ravlen
