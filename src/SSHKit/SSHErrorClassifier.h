#pragma once
// Why an ended ssh connection failed, from its last error lines and exit status, with the one
// sentence the user is shown.

#include "Support/CaseText.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ravlen {

enum class SSHErrorKind {
    hostKeyChanged,
    hostKeyUnknown,
    authenticationFailed,
    connectionRefused,
    timedOut,
    nameResolutionFailed,
    networkUnreachable,
    connectionClosed,
    unknown,
};

template <> struct CaseNames<SSHErrorKind> {
    static constexpr std::array<std::string_view, 9> names{
        "hostKeyChanged",     "hostKeyUnknown",   "authenticationFailed",
        "connectionRefused",  "timedOut",         "nameResolutionFailed",
        "networkUnreachable", "connectionClosed", "unknown"};
};

std::string_view explanation(SSHErrorKind kind);

namespace SSHErrorClassifier {

// Nothing for a clean exit; `unknown` only for ssh's own failure status 255 when no rule matches.
std::optional<SSHErrorKind> classify(std::string_view standardError, std::int32_t exitStatus);

// The hop of `proxyJump` (comma-separated [ssh://][user@]host[:port], port 22 when absent) that ssh's error
// lines name as the connection that failed ("connect to host H port P", "closed by H port P", "resolve
// hostname H"), as written in `proxyJump`. None when no hop is named, or when the lines say a hop
// answered and only the way on from it to the destination failed.
std::optional<std::string> failedJumpHop(std::string_view standardError, std::string_view proxyJump);

} // namespace SSHErrorClassifier
} // namespace ravlen
