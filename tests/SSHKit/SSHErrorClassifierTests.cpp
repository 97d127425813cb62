/*
 * Checks how SSH's error output and exit status become an error kind, how the jump hop at fault is
 * found, and which texts belong to the kinds. The first two tests are tables: a row holds the
 * error text with a status or a jump host list, and the expected answer. Rows are checked with
 * EXPECT, so one run reports the later failures too.
 */
#include "SSHKit/SSHErrorClassifier.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

TEST(SSHErrorClassifier, ClassifiesByTheFirstMatchingRowInOrder) {
    using K = SSHErrorKind;
    struct Case {
        std::string text;
        std::int32_t status;
        // Empty differs from K::unknown: with no text, status 1 gives the former and 255 the
        // latter.
        std::optional<K> kind;
    };
    // Status 0 gives no kind, even for the first row, whose phrases match at other statuses. A
    // matching phrase counts at 1 or 2 as well as 255; unmatched text yields unknown at 255 but
    // nothing at 130. Where two phrases occur, the order of the rows decides: an offending key
    // together with a failed verification must be hostKeyChanged, not the weaker hostKeyUnknown.
    const Case cases[] = {
        {"Permission denied. Connection refused. Host key verification failed.", 0, std::nullopt},
        {"", 255, K::unknown},
        {"", 1, std::nullopt},
        {"something odd", 130, std::nullopt},
        {"Permission denied (publickey).", 1, K::authenticationFailed},
        {"HOST KEY VERIFICATION FAILED", 255, K::hostKeyUnknown},
        {"Offending ECDSA key in ~/.ssh/known_hosts:3\nHost key verification failed.", 255,
         K::hostKeyChanged},
        {"@ WARNING: REMOTE HOST IDENTIFICATION HAS CHANGED! @", 255, K::hostKeyChanged},
        {"ssh: connect to host h1 port 22: Operation timed out", 255, K::timedOut},
        {"ssh: connect to host h1 port 22: Connection timed out", 255, K::timedOut},
        {"kex_exchange_identification: read: Connection reset by peer", 255, K::connectionClosed},
        {"Connection closed by 127.0.0.1 port 22", 255, K::connectionClosed},
        {"ssh: connect to host h port 22: Connection refused\nPermission denied", 255, K::connectionRefused},
        {"ssh: Could not resolve hostname x: Name or service not known", 255, K::nameResolutionFailed},
        {"ssh: connect to host h port 22: No route to host", 255, K::networkUnreachable},
        {"Too many authentication failures", 2, K::authenticationFailed},
        {"client_loop: send disconnect: Broken pipe", 255, K::connectionClosed},
        {"The authenticity of host 'h' can't be established.", 255, K::hostKeyUnknown},
        {"Host \u212AEY HAS CHANGED", 255, K::hostKeyChanged}, // Kelvin sign lower-cases to k
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + " / " + std::to_string(c.status));
        EXPECT_EQ(SSHErrorClassifier::classify(c.text, c.status), c.kind);
    }
}

TEST(SSHErrorClassifier, NamesTheJumpHopThatFailedButNotOneThatForwardedToAFailedDestination) {
    struct Case {
        const char* name;
        std::string text;
        std::string proxyJump;
        // The hop exactly as proxyJump spells it, with its user, scheme, brackets and port,
        // although the comparison is made on host and port.
        std::optional<std::string> hop;
    };
    // The first line carries the address to compare with the hops. The closing "UNKNOWN port
    // 65535" must not keep that hop from being found.
    const std::string refusedAt = "ssh: connect to host 127.0.0.1 port 2201: Connection refused\n"
                                  "kex_exchange_identification: Connection closed by remote host\n"
                                  "Connection closed by UNKNOWN port 65535";
    // Host and port must both agree: 2201 in the error fits the hop at 2201 but not the one at
    // 2202. Letter case in names is ignored, and a resolution error has no port to compare. In the
    // forwarding row the address does match the hop, yet the failed channel shows that the hop was
    // reached, so it is not blamed.
    const Case cases[] = {
        {"the hop's address and port", refusedAt, "jump@127.0.0.1:2201", "jump@127.0.0.1:2201"},
        {"the same address at another port is the destination", refusedAt, "jump@127.0.0.1:2202",
         std::nullopt},
        {"port 22 when none is written", "ssh: connect to host bastion port 22: Connection timed out",
         "bastion", "bastion"},
        {"the second of two hops", "ssh: connect to host inner port 2222: No route to host",
         "outer,ops@inner:2222", "ops@inner:2222"},
        {"a name that does not resolve",
         "ssh: Could not resolve hostname Bastion.Example: Name or service not known",
         "ssh://bastion.example", "ssh://bastion.example"},
        {"a bracketed address", "Connection closed by ::1 port 2200", "[::1]:2200", "[::1]:2200"},
        {"a longer name that starts with the hop's",
         "ssh: connect to host bastion2 port 22: Connection refused", "bastion", std::nullopt},
        {"the hop answered; the way on failed",
         "channel 0: open failed: connect failed: Connection refused\nstdio forwarding failed\n"
         "ssh: connect to host 127.0.0.1 port 2201: Connection refused",
         "127.0.0.1:2201", std::nullopt},
        {"no jump host", refusedAt, "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SSHErrorClassifier::failedJumpHop(c.text, c.proxyJump), c.hop) << c.name;
}

TEST(SSHErrorClassifier, KindsHaveRawTextsAndExplanations) {
    // Going through allCases means a newly added kind is checked for a reversible text and a
    // non-empty explanation without editing this test.
    for (auto kind : allCases<SSHErrorKind>()) {
        EXPECT_EQ(caseFromText<SSHErrorKind>(caseText(kind)), kind);
        EXPECT_FALSE(explanation(kind).empty());
    }
    EXPECT_EQ(caseText(SSHErrorKind::nameResolutionFailed), "nameResolutionFailed");
    // Unlike the matching of error output, reading a kind back is case-sensitive: a capital H is
    // enough to be refused.
    EXPECT_FALSE(caseFromText<SSHErrorKind>("HostKeyChanged").has_value());
    EXPECT_EQ(explanation(SSHErrorKind::unknown),
              "SSH failed for an unrecognized reason. See the error output for details.");
    EXPECT_EQ(explanation(SSHErrorKind::connectionClosed),
              "The connection was closed by the server or by the network.");
}

} // namespace
} // namespace ravlen
