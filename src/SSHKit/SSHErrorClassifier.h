#pragma once
// Why an ended ssh connection failed, from its last error lines and exit status, with the one
// sentence the user is shown.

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

inline constexpr std::array<SSHErrorKind, 9> allSSHErrorKinds{
    SSHErrorKind::hostKeyChanged,     SSHErrorKind::hostKeyUnknown,   SSHErrorKind::authenticationFailed,
    SSHErrorKind::connectionRefused,  SSHErrorKind::timedOut,         SSHErrorKind::nameResolutionFailed,
    SSHErrorKind::networkUnreachable, SSHErrorKind::connectionClosed, SSHErrorKind::unknown};

std::string_view rawText(SSHErrorKind kind);
std::optional<SSHErrorKind> sshErrorKindFromRawText(std::string_view text);
std::string_view explanation(SSHErrorKind kind);

namespace SSHErrorClassifier {

// Nothing for a clean exit; `unknown` only for ssh's own failure status 255 when no rule matches.
std::optional<SSHErrorKind> classify(std::string_view standardError, std::int32_t exitStatus);

} // namespace SSHErrorClassifier
} // namespace ravlen
