/*
 * Feeds tables of strings to the URL parser and the network policy, and compares each outcome with
 * an expected row. Text goes through Url::parse first, and the parsed value goes to
 * NetworkPolicy::validate, which yields either success or an error made of a kind and a detail
 * string. The loopback check takes a bare host string instead, so it is tested without the parser.
 * The last test takes a policy through its JSON form and back.
 */
#include "AIAssistant/NetworkPolicy.h"

#include <gtest/gtest.h>

using namespace ravlen;

TEST(Url, ParsesAndRebuildsReferences) {
    struct Case {
        std::string text;
        bool valid;
        // In rows marked invalid these expected parts are placeholders: the loop moves on before
        // comparing them.
        std::string scheme, host;
        std::optional<int> port;
        std::string path;
    };
    // clang-format off
    const Case cases[] = {
        {"https://api.example.com", true, "https", "api.example.com", std::nullopt, ""},
        {"http://localhost:11434/v1/", true, "http", "localhost", 11434, "/v1/"},
        {"HTTPS://User:pw@Host.example:8443/a?q=1#f", true, "HTTPS", "Host.example", 8443, "/a"},
        {"http://[::1]:8080/x", true, "http", "::1", 8080, "/x"},
        {"http:///path", true, "http", "", std::nullopt, "/path"},
        {"/just/a/path", true, "", "", std::nullopt, "/just/a/path"},
        {"ftp://files.example/x", true, "ftp", "files.example", std::nullopt, "/x"},
        {"http://a b/", false, "", "", std::nullopt, ""},
        {"http://host:99999/", false, "", "", std::nullopt, ""},
        {"http://host:8x/", false, "", "", std::nullopt, ""},
        {"http://127.0.0.1%2f@evil/", true, "http", "evil", std::nullopt, "/"},
        {"http://ho%73t/", false, "", "", std::nullopt, ""},
        {"http://[::1%25lo]/", false, "", "", std::nullopt, ""},
        {"http://h\\@evil/", false, "", "", std::nullopt, ""},
        {"1http://x/", false, "", "", std::nullopt, ""},
        {"http://x/%zz", false, "", "", std::nullopt, ""},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto url = Url::parse(c.text);
        // A mismatch here ends the whole test, so the rows after it are not tried.
        ASSERT_EQ(url.has_value(), c.valid);
        if (!url) {
            continue;
        }
        EXPECT_EQ(url->scheme, c.scheme);
        EXPECT_EQ(url->host.value_or(""), c.host);
        EXPECT_EQ(url->port, c.port);
        EXPECT_EQ(url->path, c.path);
        EXPECT_EQ(url->text(), c.text);
    }
    const auto full = Url::parse("https://u:p@h/a?q#f");
    EXPECT_EQ(full->user, "u");
    EXPECT_EQ(full->password, "p");
    EXPECT_EQ(full->query, "q");
    EXPECT_EQ(full->fragment, "f");
}

// The detail in an error depends on its kind: the scheme for unsupportedScheme, the host for a
// refused or insecure destination, and an empty string for invalidURL.
TEST(NetworkPolicy, ValidatesDestinations) {
    using K = NetworkPolicyError::Kind;
    struct Case {
        std::string url;
        bool localOnly, insecure;
        std::optional<NetworkPolicyError> error;
    };
    // clang-format off
    const Case cases[] = {
        {"HTTPS://api.example.com/v1", false, false, std::nullopt},
        {"ftp://files.example/x", false, false, NetworkPolicyError{K::unsupportedScheme, "ftp"}},
        {"//host/path", false, false, NetworkPolicyError{K::unsupportedScheme, ""}},
        {"http:///v1/x", false, false, NetworkPolicyError{K::invalidURL, ""}},
        {"http://localhost:11434/anything", true, false, std::nullopt},
        {"http://127.0.0.1/x", true, false, std::nullopt},
        {"http://[::1]:8080/x", true, false, std::nullopt},
        {"https://api.example.com/v1", true, false, NetworkPolicyError{K::remoteDestinationRefused, "api.example.com"}},
        {"http://192.168.1.10/x", false, false, NetworkPolicyError{K::insecureTransport, "192.168.1.10"}},
        {"https://192.168.1.10/x", false, false, std::nullopt},
        {"http://LOCALHOST/x", false, false, std::nullopt},
        {"http://192.168.1.10/x", false, true, std::nullopt},
        {"http://192.168.1.10/x", true, true, NetworkPolicyError{K::remoteDestinationRefused, "192.168.1.10"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto url = Url::parse(c.url);
        ASSERT_TRUE(url);
        const auto result = NetworkPolicy{c.localOnly, c.insecure}.validate(*url);
        if (c.error) {
            // The error may be read only once the result is known to be a failure, hence the
            // assertion before the comparison.
            ASSERT_FALSE(result);
            EXPECT_EQ(result.error(), *c.error);
        } else {
            EXPECT_TRUE(result);
        }
    }
}

// Case, brackets and the long IPv6 spelling do not matter, and the accepted IPv4 addresses start
// with 127. A trailing dot, a zone suffix, an IPv4-mapped address or a wrong number of pieces
// makes the host count as remote.
TEST(NetworkPolicy, RecognisesLoopbackLiteralsOnly) {
    for (const char* host : {"localhost", "[localhost]", "127.0.0.1", "127.255.255.254", "127.000.000.001",
                             "[127.0.0.1]", "::1", "[::1]", "0:0:0:0:0:0:0:1", "LocalHost"}) {
        SCOPED_TRACE(host);
        EXPECT_TRUE(NetworkPolicy::isLoopbackLiteral(host));
    }
    for (const char* host :
         {"localhost.", "localhost.localdomain", "127.0.0.256", "0127.0.0.1", "127.0.0", "127.0.0.1.5",
          "128.0.0.1", "::ffff:127.0.0.1", "fe80::1", "::1%lo0", "", "my-host", "::"}) {
        SCOPED_TRACE(host);
        EXPECT_FALSE(NetworkPolicy::isLoopbackLiteral(host));
    }
}

// A piece with a leading zero is octal to libcurl and the resolver: only pieces that read the
// same both ways make a loopback literal, so the host checked is the host contacted.
TEST(NetworkPolicy, LeadingZerosCountOnlyWhereOctalReadsTheSame) {
    struct Case {
        const char* host;
        bool loopback;
    };
    const Case cases[] = {
        {"127.000.000.011", false},                        // libcurl connects to 127.0.0.9
        {"127.0.0.010", false},     {"127.0.0.08", false}, // no octal number: a name to look up
        {"127.0.0.09", false},      {"127.00.07.001", true}, {"127.0.0.0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(NetworkPolicy::isLoopbackLiteral(c.host), c.loopback);
    }
}

TEST(NetworkPolicy, ReadsAndWritesItsJsonForm) {
    const NetworkPolicy policy{true, false};
    EXPECT_EQ(NetworkPolicy::fromJson(policy.toJson()).value(), policy);
    EXPECT_FALSE(NetworkPolicy::fromJson(json::Json{{"localOnly", true}}));
    // Both keys must be present and hold real booleans: the number 1 is not taken as true, and a
    // missing key is an error rather than a default.
    EXPECT_FALSE(NetworkPolicy::fromJson(json::Json{{"localOnly", 1}, {"allowsInsecureRemoteHTTP", false}}));
}
