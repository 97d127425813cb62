#include "AIAssistant/SecretRedactor.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace ravlen;

namespace {

using K = SecretKind;

RedactionResult redact(std::string_view text, std::vector<SecretValue> known = {}) {
    auto result = SecretRedactor(std::move(known)).redact(text);
    EXPECT_TRUE(result);
    return result ? *result : RedactionResult{};
}

const std::string githubToken = "ghp_" + std::string(36, 'a');
const std::string googleKey = "AIza" + std::string(35, 'B');

} // namespace

TEST(SecretRedactor, MasksEachRuleAndLeavesLookAlikes) {
    struct Case {
        std::string input;
        std::string expected;
        std::vector<RedactionFinding> findings;
    };
    // clang-format off
    const Case cases[] = {
        {"-----BEGIN OPENSSH PRIVATE KEY-----\nb3Blbn\nghp_notinside\n-----END OPENSSH PRIVATE KEY-----\nafter",
         "[REDACTED:private-key]\nafter", {{K::privateKeyBlock, 1}}},
        {"key: -----BEGIN RSA PRIVATE KEY-----\nabc\nno end", "key: [REDACTED:private-key]", {{K::privateKeyBlock, 1}}},
        {"-----BEGIN PUBLIC KEY-----\nabc", "-----BEGIN PUBLIC KEY-----\nabc", {}},
        {"git clone https://alice:pa55@host/x", "git clone https://[REDACTED:url-credentials]@host/x", {{K::urlCredentials, 1}}},
        {"9xhttps://a:b@h", "9xhttps://[REDACTED:url-credentials]@h", {{K::urlCredentials, 1}}},
        {"https://alice@host/x", "https://alice@host/x", {}},
        {"Authorization: Bearer abc.def", "Authorization: Bearer [REDACTED:authorization]", {{K::authorizationHeader, 1}}},
        {"proxy-authorization=\"basic Zm9v\"", "proxy-authorization=\"basic [REDACTED:authorization]\"",
         {{K::authorizationHeader, 1}}},
        {"then bearer abcdefghijklmnop1234", "then bearer [REDACTED:authorization]", {{K::authorizationHeader, 1}}},
        {"bearer short", "bearer short", {}},
        {"curl -u alice:s3cret http://x", "curl -u [REDACTED:authorization] http://x", {{K::authorizationHeader, 1}}},
        {"curl --user=alice:s3cret x", "curl --user=[REDACTED:authorization] x", {{K::authorizationHeader, 1}}},
        {"curl -U alice:s3cret x", "curl -U alice:s3cret x", {}},
        {"key sk-ant-api03-abcdefgh", "key [REDACTED:anthropic-key]", {{K::anthropicAPIKey, 1}}},
        {"sk-proj-abcdefghijklmnop1234", "[REDACTED:openai-key]", {{K::openAIAPIKey, 1}}},
        {"sk-short", "sk-short", {}},
        {"id AKIAIOSFODNN7EXAMPLE.", "id [REDACTED:aws-access-key-id].", {{K::awsAccessKeyID, 1}}},
        {"AKIAIOSFODNN7EXAMPLEX", "AKIAIOSFODNN7EXAMPLEX", {}},
        {"aws_secret_access_key = wJalrXUtnFEMI/K7MDENG/bPxRfiCY",
         "aws_secret_access_key = [REDACTED:aws-secret-key]", {{K::awsSecretKey, 1}}},
        {"token " + githubToken, "token [REDACTED:github-token]", {{K::githubToken, 1}}},
        {"github_pat_" + std::string(22, '_') + "x", "[REDACTED:github-token]", {{K::githubToken, 1}}},
        {"xoxb-1234567890-abc", "[REDACTED:slack-token]", {{K::slackToken, 1}}},
        {"post https://hooks.slack.com/services/T000/B000/XXXX now", "post [REDACTED:slack-token] now", {{K::slackToken, 1}}},
        {"eyJhbGciOi.eyJzdWIiOi.sig-_x", "[REDACTED:jwt]", {{K::jsonWebToken, 1}}},
        {googleKey + "tail", "[REDACTED:token]tail", {{K::otherToken, 1}}},
        {"npm_" + std::string(36, 'c'), "[REDACTED:token]", {{K::otherToken, 1}}},
        {"export DB_PASSWORD=hunter2", "export DB_PASSWORD=[REDACTED:assignment]", {{K::genericAssignment, 1}}},
        {"{\"password\": \"x y\", \"n\": 1}", "{\"password\": [REDACTED:assignment], \"n\": 1}", {{K::genericAssignment, 1}}},
        {"token_count=3", "token_count=[REDACTED:assignment]", {{K::genericAssignment, 1}}},
        {"tokens=5 tokenizer=bpe", "tokens=5 tokenizer=bpe", {}},
        {"mysql --password hunter2", "mysql --password [REDACTED:assignment]", {{K::genericAssignment, 1}}},
        {"cmd --token -x", "cmd --token -x", {}},
        // A value an earlier rule masked is not counted again.
        {"OPENAI_API_KEY=\"sk-abcdefghijklmnopqrstu\"", "OPENAI_API_KEY=\"[REDACTED:openai-key]\"", {{K::openAIAPIKey, 1}}},
        // Findings in table order; one finding per kind with the counts summed.
        {"Authorization: token abc and bearer abcdefghijklmnopqrst and -u a:b",
         "Authorization: token [REDACTED:authorization] and bearer [REDACTED:authorization] and -u "
         "[REDACTED:authorization]",
         {{K::authorizationHeader, 3}}},
        {"password=1 " + githubToken + " https://u:p@h", "password=[REDACTED:assignment] [REDACTED:github-token] https://[REDACTED:url-credentials]@h",
         {{K::urlCredentials, 1}, {K::githubToken, 1}, {K::genericAssignment, 1}}},
        {"nothing secret here", "nothing secret here", {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        const auto result = redact(c.input);
        EXPECT_EQ(result.text, c.expected);
        EXPECT_EQ(result.findings, c.findings);
    }
}

TEST(SecretRedactor, MasksKnownValuesFirst) {
    const auto ignored = redact("abcde here", {SecretValue("abcde")});
    EXPECT_EQ(ignored.text, "abcde here");
    EXPECT_TRUE(ignored.findings.empty());

    const auto masked = redact("abcdef, abcdef and xyz123", {SecretValue("abcdef"), SecretValue("xyz123")});
    EXPECT_EQ(masked.text, "[REDACTED:known-secret], [REDACTED:known-secret] and [REDACTED:known-secret]");
    EXPECT_EQ(masked.findings, (std::vector<RedactionFinding>{{K::knownSecret, 3}}));
    EXPECT_EQ(masked.totalCount(), 3);

    // As a header's credential the rule then takes the marker over and counts it as well.
    const auto header = redact("Authorization: Bearer my-key-123", {SecretValue("my-key-123")});
    EXPECT_EQ(header.text, "Authorization: Bearer [REDACTED:authorization]");
    EXPECT_EQ(header.findings,
              (std::vector<RedactionFinding>{{K::knownSecret, 1}, {K::authorizationHeader, 1}}));
}

TEST(SecretRedactor, MaskingAgainChangesNothing) {
    const std::string text = "DB_PASSWORD=hunter2 https://u:p@h Authorization: Bearer abc " + githubToken;
    const auto once = redact(text);
    const auto twice = redact(once.text);
    EXPECT_EQ(twice.text, once.text);
    // The two rules without a guard find their own markers again.
    EXPECT_EQ(twice.findings,
              (std::vector<RedactionFinding>{{K::urlCredentials, 1}, {K::authorizationHeader, 1}}));
}

TEST(SecretRedactor, MasksASecretAtTheEndOfAMebibyteQuickly) {
    // One unbroken run of letters and digits is the worst case for rules that begin with a run.
    std::string text;
    text.reserve(1 << 20);
    while (text.size() < (1u << 20)) {
        text += "a1B2c3D4e5";
    }
    text += " DB_PASSWORD=hunter2 sk-ant-api03-abcdefgh";
    const auto start = std::chrono::steady_clock::now();
    const auto result = redact(text);
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(result.text.ends_with(" DB_PASSWORD=[REDACTED:assignment] [REDACTED:anthropic-key]"));
    EXPECT_LT(elapsed, std::chrono::seconds(10));
}

TEST(SecretRedactor, ReportsEncodingsAndMarkers) {
    EXPECT_EQ(SecretRedactor::marker(K::awsSecretKey), "[REDACTED:aws-secret-key]");
    EXPECT_EQ(allCases<SecretKind>().size(), 13u);
    for (SecretKind kind : allCases<SecretKind>()) {
        EXPECT_EQ(caseFromText<SecretKind>(caseText(kind)), kind);
        const RedactionFinding finding{kind, 2};
        EXPECT_EQ(RedactionFinding::fromJson(finding.toJson()).value(), finding);
    }
    EXPECT_FALSE(RedactionFinding::fromJson(json::Json{{"kind", "JWT"}, {"count", 1}}));
    // Malformed bytes never make the rules fail.
    EXPECT_EQ(redact("pwd=\xff\xfe").text, "pwd=[REDACTED:assignment]");
}
