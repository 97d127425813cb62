/*
 * Turns what ssh printed before it ended, with its exit status, into a failure kind, a sentence
 * for the user and, for a chain of jump hosts, the hop that failed. Classification walks an
 * ordered table of phrases and takes the first row that matches, while the hop search builds ssh's
 * phrases from each hop's host and port and looks for those. Both lower-case the error text first,
 * so a phrase they look for has to be lower case too. The functions keep no state between calls
 * apart from the constant tables.
 */
#include "SSHKit/SSHErrorClassifier.h"

#include "Support/Utf8.h"

#include <string>
#include <vector>

namespace ravlen {
namespace {

// In declaration order.
constexpr std::array<std::string_view, CaseNames<SSHErrorKind>::names.size()> explanations{
    "The server's host key differs from the one recorded in known_hosts. This can mean the server was "
    "reinstalled, "
    "or that someone is intercepting the connection. Verify the new fingerprint with the server's "
    "administrator "
    "before changing known_hosts.",
    "The server's host key could not be verified. Connect once in a terminal to review and accept its "
    "fingerprint.",
    "The server rejected the authentication. Check the user name, and that the right key is loaded in your "
    "SSH "
    "agent and authorized on the server.",
    "The server refused the connection. The SSH service may be stopped or listening on another port.",
    "The connection timed out. The host may be down, or a firewall may be dropping the traffic.",
    "The host name could not be resolved. Check the spelling and your DNS or VPN.",
    "There is no network route to the host. Check your network or VPN connection.",
    "The connection was closed by the server or by the network.",
    "SSH failed for an unrecognized reason. See the error output for details.",
};

// A row matches when any one of its substrings occurs in the text. They must be written in lower
// case, because the text is lower-cased before the search and a capital here would never be found.
struct Rule {
    SSHErrorKind kind;
    std::vector<std::string_view> substrings;
};

// The order of the rows decides: a changed key outranks an unverified one, a refusal outranks
// the permission text some clients print after it.
const std::vector<Rule>& rules() {
    // Built on the first call and shared afterwards. Authentication stands before the closed
    // connection because a server may hang up after rejecting a login: "Permission denied"
    // followed by "Connection closed" gives authenticationFailed.
    static const std::vector<Rule> table{
        {SSHErrorKind::hostKeyChanged,
         {"remote host identification has changed", "host key has changed", "offending key",
          "offending ecdsa key", "offending ed25519 key", "offending rsa key"}},
        {SSHErrorKind::hostKeyUnknown,
         {"host key verification failed", "can't be established", "no host key is known",
          "no matching host key"}},
        {SSHErrorKind::nameResolutionFailed,
         {"could not resolve hostname", "name or service not known", "nodename nor servname provided",
          "temporary failure in name resolution"}},
        {SSHErrorKind::connectionRefused, {"connection refused"}},
        {SSHErrorKind::networkUnreachable, {"network is unreachable", "no route to host", "host is down"}},
        {SSHErrorKind::timedOut, {"timed out", "timeout"}},
        {SSHErrorKind::authenticationFailed,
         {"permission denied", "too many authentication failures", "no more authentication methods",
          "authentication failed"}},
        {SSHErrorKind::connectionClosed,
         {"connection closed", "connection reset", "closed by remote host", "broken pipe",
          "kex_exchange_identification"}},
    };
    return table;
}

} // namespace

std::string_view explanation(SSHErrorKind kind) {
    // The enumerator's value is the index, so a new kind needs its sentence at the same position
    // in the array. A sentence missing at the end would still compile and give an empty text.
    return explanations[static_cast<std::size_t>(kind)];
}

namespace SSHErrorClassifier {

std::optional<SSHErrorKind> classify(std::string_view standardError, std::int32_t exitStatus) {
    // A clean exit wins over the text, so a warning that happens to contain one of the phrases is
    // not reported as a failure.
    if (exitStatus == 0)
        return std::nullopt;
    const std::string lowered = utf8::lowercased(standardError);
    // The rows form the outer loop, so rank in the table decides and not position in the text:
    // "permission denied" printed before "connection refused" still gives connectionRefused.
    for (const auto& rule : rules()) {
        for (const auto substring : rule.substrings) {
            if (lowered.find(substring) != std::string::npos)
                return rule.kind;
        }
    }
    // Other statuses can be those of the remote command, which ssh passes on, so without a
    // matching phrase they are not called an ssh failure.
    if (exitStatus == 255)
        return SSHErrorKind::unknown;
    return std::nullopt;
}

std::optional<std::string> failedJumpHop(std::string_view standardError, std::string_view proxyJump) {
    const std::string lowered = utf8::lowercased(standardError);
    // The hop answered: what failed is the forwarding from it to the destination.
    for (const std::string_view reached : {"stdio forwarding failed", "channel 0: open failed"}) {
        if (lowered.find(reached) != std::string::npos)
            return std::nullopt;
    }
    std::size_t start = 0;
    // For "a,b" start takes the values 0 and 2, then 4, which is past the size of 3 and ends the
    // loop. The "<=" admits an empty last piece, which the empty host check below skips.
    while (start <= proxyJump.size()) {
        const std::size_t comma = std::min(proxyJump.find(',', start), proxyJump.size());
        const std::string_view hop = proxyJump.substr(start, comma - start);
        // Advanced before any continue below, so a skipped hop cannot make the loop repeat.
        start = comma + 1;
        std::string_view address = hop;
        if (address.starts_with("ssh://"))
            address.remove_prefix(6);
        // The last "@" ends the user part, so a user name containing one is removed whole:
        // "me@corp@gate:2222" leaves "gate:2222".
        if (const std::size_t at = address.rfind('@'); at != std::string_view::npos)
            address.remove_prefix(at + 1);
        std::string_view host = address;
        std::string_view port = "22";
        // Brackets keep the colons of an IPv6 address apart from the one before the port:
        // "[::1]:2200" gives host "::1" and port "2200". A hop without the closing bracket is
        // skipped.
        if (address.starts_with('[')) {
            const std::size_t close = address.find(']');
            if (close == std::string_view::npos)
                continue;
            host = address.substr(1, close - 1);
            if (address.substr(close + 1).starts_with(':'))
                port = address.substr(close + 2);
        } else if (const std::size_t colon = address.find(':'); colon != std::string_view::npos) {
            host = address.substr(0, colon);
            port = address.substr(colon + 1);
        }
        if (host.empty())
            continue;
        const std::string name = utf8::lowercased(host);
        const std::string atPort = name + " port " + std::string(port);
        // The colon after the port in the first phrase keeps port 22 from matching "port 2222:".
        // With "me@gate:2222,inner", the line "connect to host gate port 2222: Connection refused"
        // returns "me@gate:2222", in its original spelling.
        for (const std::string& named :
             {"host " + atPort + ":", "by " + atPort, "resolve hostname " + name + ":"}) {
            if (lowered.find(named) != std::string::npos)
                return std::string(hop);
        }
    }
    return std::nullopt;
}

} // namespace SSHErrorClassifier
} // namespace ravlen
