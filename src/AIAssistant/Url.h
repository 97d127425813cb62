#pragma once
// The one URL parser of the assistant engine. The network policy checks the host this parser
// reports, and the transport hands libcurl the URL rebuilt from the same parts, so the host that was
// checked is the host that is contacted.

#include <optional>
#include <string>
#include <string_view>

namespace ravlen {

struct Url {
    std::string scheme; // as written; empty for a relative reference
    std::optional<std::string> user;
    std::optional<std::string> password;
    // Without brackets for an IPv6 literal; absent when there is no authority. Only plain
    // name characters are accepted (letters, digits, "-", ".", "_", "~"), or a bracketed IPv6
    // literal, so no other parser can read a different host out of the same text.
    std::optional<std::string> host;
    std::optional<int> port;
    std::string path;
    std::optional<std::string> query;
    std::optional<std::string> fragment;

    // A URI reference without spaces or control characters (RFC 3986); nullopt when it is not one.
    static std::optional<Url> parse(std::string_view text);

    std::string text() const;
    // The host as a URL writes it: an IPv6 literal in brackets.
    std::string hostText() const;

    bool operator==(const Url&) const = default;
};

} // namespace ravlen
