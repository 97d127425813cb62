/*
 * Tests the client from an approved preview to its answer, partly with in-memory doubles and
 * partly over HTTP to a server run by the test. The doubles record requests and count key reads,
 * so a test can show that a refusal came before either took place. approvedPreview builds the
 * approval that the client takes, and answerFor writes a reply in the form of a provider kind.
 * Keys are stored under "P1" because that is the identifier approvedPreview gives its provider.
 */
#include "AIAssistant/AIClient.h"
#include "AIAssistant/ConsentGate.h"
#include "AIAssistant/CurlTransport.h"
#include "AIAssistant/ProviderWire.h"

#include "common/TestHttpServer.h"

#include <gtest/gtest.h>

using namespace ravlen;
using ravlen::testing::Reply;
using ravlen::testing::TestHttpServer;

namespace {

// Records what it is asked to send and answers with a fixed result.
class RecordingTransport : public HTTPTransport {
public:
    explicit RecordingTransport(Result<HTTPResponse, HTTPError> answer) : answer_(std::move(answer)) {}
    // The request is recorded whether the fixed answer is a success or an error. The stop token is
    // ignored.
    Result<HTTPResponse, HTTPError> send(const HTTPRequest& request, std::stop_token) override {
        sent.push_back(request);
        return answer_;
    }
    std::vector<HTTPRequest> sent;

private:
    Result<HTTPResponse, HTTPError> answer_;
};

// Counts reads, and can fail them.
class SpyStore : public SecretStore {
public:
    Status<SecretStoreError> setSecret(const SecretValue& secret, const std::string& name) override {
        return inner.setSecret(secret, name);
    }
    Result<std::optional<SecretValue>, SecretStoreError> secret(const std::string& name) override {
        // Counted before the failure check, so a failed read counts too.
        ++reads;
        if (failure) {
            return fail(*failure);
        }
        return inner.secret(name);
    }
    Status<SecretStoreError> deleteSecret(const std::string& name) override {
        return inner.deleteSecret(name);
    }
    Result<bool, SecretStoreError> hasSecret(const std::string& name) override {
        return inner.hasSecret(name);
    }

    InMemorySecretStore inner;
    int reads = 0;
    std::optional<SecretStoreError> failure;
};

// Runs the real preview and consent steps under the policy {false, true}, whatever policy the test
// gives the client. A preview for a remote or plain http address can therefore be approved here,
// and refusing it is left to the client.
ApprovedPreview approvedPreview(AIProviderKind kind, const std::string& baseURL,
                                const std::string& question = "why?") {
    const auto provider = AIProviderConfig::make("P1", kind, std::nullopt, *Url::parse(baseURL), "model-x");
    auto preview =
        ContextPreview::make(AIMode::explain, AIContext::make(question, "out", "/w", std::nullopt, "bash"),
                             provider, NetworkPolicy{false, true}, SecretRedactor(), 16000);
    EXPECT_TRUE(preview);
    return ConsentGate::approve(*preview, SystemTime{});
}

std::string answerFor(AIProviderKind kind, const std::string& text) {
    // The text is pasted into the JSON without escaping, so it must hold no quotes, backslashes or
    // line breaks.
    if (kind == AIProviderKind::anthropic) {
        return R"({"content":[{"type":"text","text":")" + text +
               R"("}],"model":"m","stop_reason":"end_turn"})";
    }
    return R"({"choices":[{"message":{"content":")" + text + R"("},"finish_reason":"stop"}],"model":"m"})";
}

// Written in the OpenAI form, so the tests that expect this body to be read use one of the two
// OpenAI kinds.
const HTTPResponse okAnswer{200, {}, answerFor(AIProviderKind::openAI, "hi")};

} // namespace

TEST(AIClient, RefusesBeforeReadingKeysOrSending) {
    struct Case {
        std::string name;
        AIProviderKind kind;
        std::string baseURL;
        NetworkPolicy policy;
        std::optional<std::string> storedKey;
        AIClientError expected;
        // 0 shows that the policy was checked before the store was touched; 1 shows that a missing
        // or empty key was noticed after a single lookup.
        int expectedReads;
    };
    // clang-format off
    const Case cases[] = {
        {"local only", AIProviderKind::anthropic, "https://api.example.com", {true, false}, "key-123456",
         AIClientError::policyViolation({NetworkPolicyError::Kind::remoteDestinationRefused, "api.example.com"}), 0},
        {"insecure", AIProviderKind::openAI, "http://10.0.0.1", {false, false}, "key-123456",
         AIClientError::policyViolation({NetworkPolicyError::Kind::insecureTransport, "10.0.0.1"}), 0},
        {"no key", AIProviderKind::anthropic, "https://api.example.com", {}, std::nullopt, AIClientError::missingAPIKey("P1"), 1},
        {"empty key", AIProviderKind::openAI, "https://api.example.com", {}, "", AIClientError::missingAPIKey("P1"), 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto transport = std::make_shared<RecordingTransport>(okAnswer);
        auto store = std::make_shared<SpyStore>();
        // No value leaves the store without an entry, while an empty string stores an entry with
        // an empty key. Both have to end as missingAPIKey.
        if (c.storedKey) {
            ASSERT_TRUE(store->setSecret(SecretValue(*c.storedKey), "P1"));
        }
        const auto result = AIClient(transport, store, c.policy).send(approvedPreview(c.kind, c.baseURL));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.expected);
        EXPECT_EQ(store->reads, c.expectedReads);
        EXPECT_TRUE(transport->sent.empty());
    }

    // A store that fails is not the same as a store without the key: its error has to come back as
    // secretStore, with its kind turned into words in front of "locked".
    auto store = std::make_shared<SpyStore>();
    store->failure = SecretStoreError{SecretStoreError::Kind::keyring, "locked"};
    const auto failed = AIClient(std::make_shared<RecordingTransport>(okAnswer), store, {})
                            .send(approvedPreview(AIProviderKind::openAI, "https://api.example.com"));
    EXPECT_EQ(failed.error(), AIClientError::secretStore("Keyring error: locked"));
}

TEST(AIClient, SendsTheLocalKindWithoutAKey) {
    // An empty key has to count as no key for the local kind, and neither may stop the request.
    for (std::optional<std::string> key : {std::optional<std::string>(), std::optional<std::string>("")}) {
        auto transport = std::make_shared<RecordingTransport>(okAnswer);
        auto store = std::make_shared<SpyStore>();
        if (key) {
            ASSERT_TRUE(store->setSecret(SecretValue(*key), "P1"));
        }
        const auto approved = approvedPreview(AIProviderKind::openAICompatible, "http://localhost:11434");
        const auto result = AIClient(transport, store, {true, false}).send(approved);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->text, "hi");
        ASSERT_EQ(transport->sent.size(), 1u);
        // The whole header map is compared, so an authorization header, even an empty one, would
        // fail the test.
        EXPECT_EQ(transport->sent[0].headers, (HTTPHeaders{{"content-type", "application/json"}}));
        EXPECT_EQ(static_cast<std::int64_t>(transport->sent[0].body.size()), approved.preview.byteCount);
    }
}

TEST(AIClient, MapsStatusesAndMasksTransportErrors) {
    auto store = std::make_shared<SpyStore>();
    ASSERT_TRUE(store->setSecret(SecretValue("key-abcdef-123"), "P1"));
    const auto approved = approvedPreview(AIProviderKind::openAI, "https://api.example.com");

    // The transport's message quotes the stored key, as a proxy might echo it. The client has to
    // replace the key with the marker and keep the rest of the text.
    auto failing =
        std::make_shared<RecordingTransport>(fail(HTTPError{"proxy said: bad key key-abcdef-123"}));
    EXPECT_EQ(AIClient(failing, store, {}).send(approved).error(),
              AIClientError::transport("proxy said: bad key [REDACTED:known-secret]"));

    // 199 and 300 lie just outside the success range, and 200 and 299 are its ends. The body is a
    // valid answer each time, so the status alone decides.
    for (int status : {199, 200, 299, 300, 401}) {
        SCOPED_TRACE(status);
        auto transport = std::make_shared<RecordingTransport>(HTTPResponse{status, {}, okAnswer.body});
        const auto result = AIClient(transport, store, {}).send(approved);
        const bool success = status >= 200 && status <= 299;
        ASSERT_EQ(result.ok(), success);
        if (!success) {
            EXPECT_EQ(result.error().kind, AIClientError::Kind::api);
            EXPECT_EQ(result.error().apiError->status, status);
        }
        // Holds for the failing statuses too, since the request goes out before the status is
        // known.
        EXPECT_EQ(transport->sent[0].headers.at("authorization"), "Bearer key-abcdef-123");
    }
}

TEST(AIClient, TalksToALocalServerInBothDialects) {
    for (AIProviderKind kind : allCases<AIProviderKind>()) {
        SCOPED_TRACE(std::string(caseText(kind)));
        TestHttpServer server([kind](const auto&) {
            return Reply{200, {{"x-request-id", "req-1"}}, answerFor(kind, "ok"), {}, {}};
        });
        auto store = std::make_shared<InMemorySecretStore>();
        if (kind != AIProviderKind::openAICompatible) {
            ASSERT_TRUE(store->setSecret(SecretValue("sk-test-key-0001"), "P1"));
        }
        // The base address ends in a slash and the question holds a password, so the checks below
        // cover how the path is joined and what is redacted before sending.
        const auto approved = approvedPreview(kind, server.url("/v1/"), "list files with password=hunter2");
        const auto result =
            AIClient(std::make_shared<CurlTransport>(600), store, {true, false}).send(approved);
        ASSERT_TRUE(result) << static_cast<int>(result.error().kind) << " " << result.error().text;
        EXPECT_EQ(
            *result,
            (AIResponse{"ok", "m", kind == AIProviderKind::anthropic ? "end_turn" : "stop", {}, "req-1"}));

        const auto received = server.received();
        ASSERT_EQ(received.size(), 1u);
        const auto& request = received[0];
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.target,
                  kind == AIProviderKind::anthropic ? "/v1/messages" : "/v1/chat/completions");
        // Building the body again from the approved preview and comparing it whole shows that
        // nothing was added or changed between approval and sending.
        EXPECT_EQ(request.body, ProviderWire::body(approved.preview, false).value());
        EXPECT_EQ(static_cast<std::int64_t>(request.body.size()), approved.preview.byteCount);
        EXPECT_EQ(request.body.find("hunter2"), std::string::npos);
        // The line breaks on both sides make this match a whole header line, not the end of a
        // longer name or the start of a longer value.
        EXPECT_NE(request.head.find("\r\ncontent-type: application/json\r\n"), std::string::npos);
        // A kind that uses a key must send it in its own header and leave the other one out; the
        // local kind sends neither.
        switch (kind) {
        case AIProviderKind::anthropic:
            EXPECT_NE(request.head.find("\r\nanthropic-version: 2023-06-01\r\n"), std::string::npos);
            EXPECT_NE(request.head.find("\r\nx-api-key: sk-test-key-0001"), std::string::npos);
            EXPECT_EQ(request.header("authorization"), std::nullopt);
            break;
        case AIProviderKind::openAI:
            EXPECT_NE(request.head.find("\r\nauthorization: Bearer sk-test-key-0001"), std::string::npos);
            EXPECT_EQ(request.header("x-api-key"), std::nullopt);
            break;
        case AIProviderKind::openAICompatible:
            EXPECT_EQ(request.header("authorization"), std::nullopt);
            EXPECT_EQ(request.header("x-api-key"), std::nullopt);
            break;
        }
    }
}

TEST(AIClient, ReportsRefusedConnectionsAndSendsNothingWhenRefusedLocally) {
    auto store = std::make_shared<SpyStore>();
    // The port is picked because nothing uses it, so curl fails to connect and there is no status
    // or body to report.
    const std::string closed = "http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort());
    const auto refused = AIClient(std::make_shared<CurlTransport>(), store, {true, false})
                             .send(approvedPreview(AIProviderKind::openAICompatible, closed));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().kind, AIClientError::Kind::transport);
    EXPECT_NE(refused.error().text.find("Couldn't connect to server"), std::string::npos)
        << refused.error().text;

    // A name that is not a loopback literal is refused in local-only mode even when it would reach
    // this machine: nothing arrives at the server, and no key is read.
    TestHttpServer server([](const auto&) { return Reply{200, {}, okAnswer.body, {}, {}}; });
    store = std::make_shared<SpyStore>();
    // The address carries the running server's port, so a request that got past the policy could
    // arrive and would show in received() below.
    const auto approved = approvedPreview(AIProviderKind::openAICompatible,
                                          "http://localhost.:" + std::to_string(server.port()));
    const auto result = AIClient(std::make_shared<CurlTransport>(), store, {true, false}).send(approved);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), AIClientError::policyViolation(
                                  {NetworkPolicyError::Kind::remoteDestinationRefused, "localhost."}));
    EXPECT_TRUE(server.received().empty());
    EXPECT_EQ(store->reads, 0);
}

TEST(AIClient, StreamsFragmentsUntilDone) {
    struct Case {
        AIProviderKind kind;
        std::vector<std::string> chunks;
    };
    // clang-format off
    const Case cases[] = {
        {AIProviderKind::openAICompatible,
         {"data: {\"choices\":[{\"delta\":{\"content\":\"He\"}}]}\n\n", "data: {\"choices\":[{\"delta\":{\"content\":\"llo\"}}]}\n",
          "data: [DONE]\n", "data: {\"choices\":[{\"delta\":{\"content\":\"after\"}}]}\n"}},
        {AIProviderKind::anthropic,
         {"event: content_block_delta\ndata: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"He\"}}\n",
          "data: {\"type\":\"content_block_delta\",\"delta\":{\"type\":\"text_delta\",\"text\":\"llo\"}}\n"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(caseText(c.kind)));
        TestHttpServer server([&](const auto&) { return Reply{200, {}, "", c.chunks, {}}; });
        auto store = std::make_shared<InMemorySecretStore>();
        ASSERT_TRUE(store->setSecret(SecretValue("sk-test-key-0001"), "P1"));
        std::vector<std::string> fragments;
        const auto result =
            AIClient(std::make_shared<CurlTransport>(), store, {})
                .stream(approvedPreview(c.kind, server.url()), [&](const std::string& fragment) {
                    fragments.push_back(fragment);
                    return true;
                });
        EXPECT_TRUE(result);
        // The first case sends one more fragment after [DONE], which must not be delivered. The
        // second ends without a closing event and still counts as a success.
        EXPECT_EQ(fragments, (std::vector<std::string>{"He", "llo"}));
        ASSERT_EQ(server.received().size(), 1u);
        EXPECT_EQ(server.received()[0].header("accept"), "text/event-stream");
        EXPECT_NE(server.received()[0].body.find("\"stream\":true"), std::string::npos);
    }

    // The error object is split between its type and its message, so it parses only when the
    // client joins the chunks of a failed reply. The 3.0 expected below comes from the retry-after
    // header.
    TestHttpServer failing([](const auto&) {
        return Reply{429,
                     {{"retry-after", "3"}},
                     "",
                     {"{\"error\":{\"type\":\"rate_limit_error\",", "\"message\":\"slow down\"}}"},
                     {}};
    });
    const auto result =
        AIClient(std::make_shared<CurlTransport>(), std::make_shared<InMemorySecretStore>(), {})
            .stream(approvedPreview(AIProviderKind::openAICompatible, failing.url()),
                    [](const std::string&) { return true; });
    ASSERT_FALSE(result);
    EXPECT_EQ(
        result.error(),
        AIClientError::api({429, AIAPIErrorKind::rateLimited, "rate_limit_error", "slow down", {}, 3.0}));
}

// A provider that would send 8 MiB of answer: the client keeps the start of its text, up to the
// bound, stops the transfer there and says the answer was cut.
TEST(AIClient, KeepsTheStartOfAnOverlongAnswerAndSaysItWasCut) {
    std::string words;
    // Each piece has 42 bytes, so the loop stops after 199729 pieces at 8388618 bytes, just past 8
    // MiB (8388608). The text has no characters that need escaping, as answerFor requires.
    while (words.size() < (std::size_t{8} << 20)) {
        words += "a few more words of an answer without end ";
    }
    for (AIProviderKind kind : {AIProviderKind::anthropic, AIProviderKind::openAICompatible}) {
        SCOPED_TRACE(std::string(caseText(kind)));
        const Reply streamed = ravlen::testing::streamedReply(answerFor(kind, words));
        TestHttpServer server([&](const auto&) { return streamed; });
        auto store = std::make_shared<InMemorySecretStore>();
        ASSERT_TRUE(store->setSecret(SecretValue("sk-test-key-0001"), "P1"));
        const auto result = AIClient(std::make_shared<CurlTransport>(600), store, {true, false})
                                .send(approvedPreview(kind, server.url("/v1/")));
        ASSERT_TRUE(result) << result.error().text;
        EXPECT_TRUE(result->isCut);
        // Together the two bounds let the kept text fall short of the maximum by at most 99 bytes,
        // so an answer cut much too early fails as well.
        EXPECT_LE(result->text.size(), AIClient::maximumAnswerBytes);
        EXPECT_GT(result->text.size(), AIClient::maximumAnswerBytes - 100);
        EXPECT_EQ(words.compare(0, result->text.size(), result->text), 0);
        // Fewer chunks sent than prepared means the transfer ended early, not that the client took
        // it all and cut the text afterwards.
        EXPECT_LT(server.chunksSent(), streamed.chunks.size());
    }
}
