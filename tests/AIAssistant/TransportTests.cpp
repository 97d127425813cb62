/*
 * Checks the HTTP layer from its value types up to real exchanges over loopback. The first tests
 * cover how a request prints and how a response finds headers, then a canned transport runs the
 * default line streaming without a network. The curl tests start a TestHttpServer inside the test,
 * send to it, and compare both the result and what the server received. Since a failed request
 * comes back as a value, each test asserts success or failure before it reads the response or the
 * error.
 */
#include "AIAssistant/CurlTransport.h"

#include "common/TestHttpServer.h"

#include <gtest/gtest.h>

#include <stdlib.h>

using namespace ravlen;
using ravlen::testing::Reply;
using ravlen::testing::TestHttpServer;

namespace {

// The parse result is dereferenced unchecked, so the URL must be one that Url::parse accepts.
HTTPRequest post(const std::string& url, HTTPHeaders headers, std::string body) {
    return {*Url::parse(url), "POST", std::move(headers), std::move(body)};
}

// Answers with a fixed response and records the requests it was given.
class FixedTransport : public HTTPTransport {
public:
    explicit FixedTransport(HTTPResponse response) : response_(std::move(response)) {}
    // Only send is overridden, so a streamLines call on this class runs the base class's default,
    // which is what the default streaming test measures.
    Result<HTTPResponse, HTTPError> send(const HTTPRequest&, std::stop_token) override { return response_; }

private:
    HTTPResponse response_;
};

// What a streamed exchange delivered: the status and every line.
struct StreamedLines {
    int status = 0;
    std::vector<std::string> lines;
};

// On failure only the error comes back; a status or lines already collected are dropped. A test
// that needs the lines delivered before a failure must pass its own handlers.
Result<StreamedLines, HTTPError> streamAll(HTTPTransport& transport, const HTTPRequest& request) {
    StreamedLines streamed;
    HTTPStreamHandlers handlers{[&](int code, const HTTPHeaders&) { streamed.status = code; },
                                [&](const std::string& line) {
                                    streamed.lines.push_back(line);
                                    return true;
                                }};
    auto result = transport.streamLines(request, handlers);
    if (!result) {
        return fail(result.error());
    }
    return streamed;
}

} // namespace

TEST(HTTPRequest, TextFormHidesCredentialsAndBody) {
    // The mixed names pin three rules at once. Credentials are matched ignoring case, so "cookie"
    // is redacted too; the order is by byte value, so capitals precede "accept"; and "Accept" and
    // "accept" stay separate entries.
    const auto request = post("https://h/v1",
                              {{"X-Api-Key", "k1"},
                               {"Authorization", "Bearer k2"},
                               {"cookie", "c"},
                               {"Accept", "a"},
                               {"accept", "b"},
                               {"X-Request-Id", "r"}},
                              "secret body");
    EXPECT_EQ(request.description(),
              "HTTPRequest(POST https://h/v1, headers: [Accept: a, Authorization: <redacted>, "
              "X-Api-Key: <redacted>, X-Request-Id: r, accept: b, cookie: <redacted>], body: 11 bytes)");
    std::ostringstream stream;
    stream << request;
    EXPECT_EQ(stream.str(), request.description());
    EXPECT_EQ(post("http://h", {}, "").description(),
              "HTTPRequest(POST http://h, headers: [], body: 0 bytes)");
    // Both bodies are one byte long, so these two requests print alike, yet equality must still
    // tell them apart.
    EXPECT_NE(post("http://h", {}, "a"), post("http://h", {}, "b"));
}

TEST(HTTPResponse, LooksUpHeadersIgnoringCase) {
    const HTTPResponse response{200, {{"Retry-After", "5"}}, ""};
    EXPECT_EQ(response.header("retry-after"), "5");
    EXPECT_EQ(response.header("missing"), std::nullopt);
}

TEST(HTTPTransport, DefaultStreamingSplitsTheWholeBodyIntoLines) {
    // Text after the last line break counts as a line even when empty: "a\n\nb\n" has three breaks
    // and gives four lines, and an empty body gives one empty line. A carriage return before the
    // break is dropped.
    struct Case {
        std::string body;
        // In the last case the invalid byte FF becomes U+FFFD (EF BF BD), and U+2028 (E2 80 A8)
        // ends a line just as a newline does. The literals are split because a hex escape would
        // otherwise take in the following "b" or "c" as another digit.
        std::vector<std::string> lines;
    };
    // clang-format off
    const Case cases[] = {
        {"a\n\nb\n", {"a", "", "b", ""}},
        {"data: x\r\n\r\n", {"data: x", "", ""}},
        {"", {""}},
        {"a\xff" "b\xe2\x80\xa8" "c", {"a\xEF\xBF\xBD" "b", "c"}},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        FixedTransport transport({207, {{"k", "v"}}, c.body});
        const auto streamed = streamAll(transport, post("http://h", {}, ""));
        ASSERT_TRUE(streamed);
        EXPECT_EQ(streamed->status, 207);
        EXPECT_EQ(streamed->lines, c.lines);
    }
}

TEST(CurlTransport, ExchangesRequestsWithALocalServer) {
    TestHttpServer server([](const ravlen::testing::ReceivedRequest& request) {
        // Two header names differ only in case, so the response must merge them: the values are
        // joined in arrival order as "one, two".
        return Reply{201,
                     {{"X-Thing", "one"}, {"x-thing", "two"}, {"Request-Id", "abc"}},
                     "echo:" + request.body,
                     {},
                     {}};
    });
    CurlTransport transport(600);
    const auto response =
        transport.send(post(server.url("/v1/messages?x=1"),
                            {{"content-type", "application/json"}, {"x-api-key", "KEY"}}, "{\"a\":1}"));
    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->statusCode, 201);
    EXPECT_EQ(response->body, "echo:{\"a\":1}");
    EXPECT_EQ(response->header("request-id"), "abc");
    EXPECT_EQ(response->header("X-THING"), "one, two");

    const auto received = server.received();
    // This must stop the test on a mismatch, because the lines below index the first request.
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, "POST");
    EXPECT_EQ(received[0].target, "/v1/messages?x=1");
    // The leading line break ties the match to the start of a header line, so the text can't match
    // inside another header.
    EXPECT_NE(received[0].head.find("\r\ncontent-type: application/json\r\n"), std::string::npos);
    EXPECT_NE(received[0].head.find("\r\nx-api-key: KEY"), std::string::npos);
    // libcurl can add "Expect: 100-continue" to a post by itself; none may reach the server.
    EXPECT_EQ(received[0].header("expect"), std::nullopt);
    EXPECT_EQ(received[0].body, "{\"a\":1}");
}

TEST(CurlTransport, RefusesHeadersThatWouldAddLines) {
    TestHttpServer server([](const auto&) { return Reply{200, {}, "", {}, {}}; });
    // Sent as it stands, this value would become a second header line. The error names the header
    // but doesn't repeat its value, which here is a key.
    const auto response =
        CurlTransport().send(post(server.url("/"), {{"x-api-key", "k\r\nX-Injected: 1"}}, ""));
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().message, "The request header \"x-api-key\" is not a single line.");
    EXPECT_TRUE(server.received().empty());
}

TEST(CurlTransport, NeverFollowsRedirects) {
    // The redirect target is a live server, so a followed redirect would show up in its record
    // instead of failing unnoticed.
    TestHttpServer target([](const auto&) { return Reply{200, {}, "moved here", {}, {}}; });
    TestHttpServer server([&](const auto&) {
        return Reply{302, {{"Location", target.url("/elsewhere")}}, "", {}, {}};
    });
    CurlTransport transport;
    const auto response = transport.send(post(server.url("/v1/x"), {{"authorization", "Bearer k"}}, "body"));
    // A 302 is still a successful exchange: the status is left for the caller to judge.
    ASSERT_TRUE(response);
    EXPECT_EQ(response->statusCode, 302);
    EXPECT_EQ(server.received().size(), 1u);
    EXPECT_TRUE(target.received().empty());
}

TEST(CurlTransport, ReportsRefusedConnectionsAndCancellation) {
    CurlTransport transport;
    const auto refused = transport.send(
        post("http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort()) + "/x", {}, ""));
    ASSERT_FALSE(refused);
    // This wording is libcurl's own error text, passed on within the message.
    EXPECT_NE(refused.error().message.find("Couldn't connect to server"), std::string::npos)
        << refused.error().message;
    // A bracketed IPv6 host reaches libcurl as the same host the URL parser read.
    const auto refusedV6 =
        transport.send(post("http://[::1]:" + std::to_string(TestHttpServer::unusedPort()) + "/x", {}, ""));
    ASSERT_FALSE(refusedV6);
    EXPECT_NE(refusedV6.error().message.find("Couldn't connect to server"), std::string::npos)
        << refusedV6.error().message;

    TestHttpServer slow([](const auto&) {
        return Reply{200, {}, "late", {}, std::chrono::milliseconds(10000)};
    });
    // send blocks this thread, so the stop has to come from another one. It comes after 200 ms
    // while the reply is held for 10 s, so finishing within 5 s shows that the stop ended the
    // wait.
    std::stop_source stop;
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        stop.request_stop();
    });
    const auto start = std::chrono::steady_clock::now();
    const auto cancelled = transport.send(post(slow.url("/x"), {}, ""), stop.get_token());
    // Join before the assertion: a failed ASSERT returns from the test, and destroying a joinable
    // thread terminates the program.
    canceller.join();
    ASSERT_FALSE(cancelled);
    EXPECT_EQ(cancelled.error().message, "The request was cancelled.");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(CurlTransport, SendsLoopbackRequestsAroundAnyProxy) {
    TestHttpServer server([](const auto&) { return Reply{200, {}, "direct", {}, {}}; });
    // Nothing listens on this port, so a request sent through the proxy would fail.
    const std::string deadProxy = "http://127.0.0.1:" + std::to_string(TestHttpServer::unusedPort());
    ::setenv("http_proxy", deadProxy.c_str(), 1);
    const auto response = CurlTransport().send(post(server.url("/"), {}, ""));
    ::unsetenv("http_proxy");
    // The variable is already unset here, so a failed assertion can't leave it behind for later
    // tests.
    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->body, "direct");
}

TEST(CurlTransport, StreamsLinesAsTheyArrive) {
    // The chunks break in awkward places: "da" and "ta: b" must be joined into one line, and
    // "tail" has no line break, so it is delivered when the body ends.
    TestHttpServer server([](const auto&) {
        return Reply{200,
                     {{"Content-Type", "text/event-stream"}},
                     "",
                     {"data: a\r\n\r\nda", "ta: b\n", "bad\xff\n", "tail"},
                     {}};
    });
    CurlTransport transport;
    const auto streamed = streamAll(transport, post(server.url("/"), {}, ""));
    ASSERT_TRUE(streamed);
    EXPECT_EQ(streamed->status, 200);
    EXPECT_EQ(streamed->lines,
              (std::vector<std::string>{"data: a", "", "data: b", "bad\xEF\xBF\xBD", "tail"}));
}

// A server that would send 16 MiB, in lines of 1 KiB: the transport keeps what the request's bound
// allows, stops the transfer there and says the body was cut, whole or line by line.
TEST(CurlTransport, StopsTheTransferWhereTheRequestsBoundCutsTheBody) {
    // 256 chunks of 64 lines, each 1023 characters and a newline, make 16 MiB.
    constexpr std::size_t chunkCount = 256;
    const std::string line = std::string(1023, 'x') + "\n";
    std::string chunk;
    for (int count = 0; count < 64; ++count) {
        chunk += line;
    }
    TestHttpServer server([&](const auto&) {
        return Reply{200, {}, "", std::vector<std::string>(chunkCount, chunk), {}};
    });
    // 1 MiB, which is 16 of the 256 chunks.
    constexpr std::size_t bound = std::size_t{1} << 20;
    HTTPRequest request = post(server.url("/"), {}, "");
    request.maximumResponseBytes = bound;
    CurlTransport transport;

    const auto whole = transport.send(request);
    ASSERT_TRUE(whole) << whole.error().message;
    // A cut body still counts as success when fetched whole and is only flagged; the streamed form
    // below reports the same cut as an error.
    EXPECT_TRUE(whole->isCut);
    EXPECT_EQ(whole->body.size(), bound);
    EXPECT_EQ(whole->body.substr(0, chunk.size()), chunk);

    std::size_t wholeLines = 0;
    // Only lines of the full 1023 characters are counted, so a fragment at the cut would not add
    // to the total. The status handler is left empty.
    const HTTPStreamHandlers handlers{{}, [&](const std::string& text) {
                                          wholeLines += text.size() == line.size() - 1 ? 1 : 0;
                                          return true;
                                      }};
    const auto streamed = transport.streamLines(request, handlers);
    ASSERT_FALSE(streamed);
    EXPECT_EQ(streamed.error().message,
              "The answer is larger than 1048576 bytes; the rest of it was not read.");
    // 1048576 / 1024 = 1024 lines, all delivered before the error is returned.
    EXPECT_EQ(wholeLines, bound / line.size());

    // The two exchanges together took a small part of what the server had to send.
    EXPECT_LT(server.chunksSent(), chunkCount);

    // Within the bound nothing is cut.
    request.maximumResponseBytes = chunkCount * chunk.size();
    TestHttpServer small([&](const auto&) { return Reply{200, {}, chunk, {}, {}}; });
    // The same request is pointed at the second server, with its bound now 16 MiB against a body
    // of 64 KiB.
    request.url = *Url::parse(small.url("/"));
    const auto fits = transport.send(request);
    ASSERT_TRUE(fits);
    EXPECT_FALSE(fits->isCut);
    EXPECT_EQ(fits->body, chunk);
}
