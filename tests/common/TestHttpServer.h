#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the transport and client tests: it records every
// request byte for byte and answers with what the test's handler returns, one request per
// connection. It stops when destroyed, and by itself after a fixed lifetime.

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace ravlen::testing {

struct ReceivedRequest {
    std::string head; // request line and header lines, exactly as received, without the blank line
    std::string method;
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;

    std::optional<std::string> header(const std::string& name) const; // ignores letter case
};

struct Reply {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    // Sent one after the other with a flush between them, for streamed answers.
    std::vector<std::string> chunks;
    std::chrono::milliseconds delay{0}; // before answering
};

// A 200 answer of `body` sent in chunks of `chunkBytes`, as a server streaming a long answer sends it.
Reply streamedReply(const std::string& body, std::size_t chunkBytes = 64 * 1024);

class TestHttpServer {
public:
    using Handler = std::function<Reply(const ReceivedRequest&)>;

    explicit TestHttpServer(Handler handler, std::chrono::seconds lifetime = std::chrono::seconds(30));
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer&) = delete;
    TestHttpServer& operator=(const TestHttpServer&) = delete;

    int port() const { return port_; }
    std::string url(const std::string& path = "") const;
    std::vector<ReceivedRequest> received() const;
    // The chunks of streamed answers written whole, all requests together: a client that stops reading
    // stops them.
    std::size_t chunksSent() const { return chunksSent_; }

    // A port on 127.0.0.1 that nothing listens on (bound once, then released).
    static int unusedPort();

private:
    void serve(std::chrono::steady_clock::time_point deadline);
    void answer(int connection);

    Handler handler_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> chunksSent_{0};
    mutable std::mutex lock_; // guards received_
    std::vector<ReceivedRequest> received_;
    std::thread thread_;
};

} // namespace ravlen::testing
