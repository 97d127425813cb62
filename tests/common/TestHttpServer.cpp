/*
 * Runs a one-thread HTTP server on a loopback socket. The constructor binds and listens before it
 * starts the thread, so a client can connect as soon as the object exists. The thread accepts one
 * connection at a time, reads and parses its request, stores a copy, asks the handler for a reply
 * and writes that out before it accepts the next. The test's thread shares the stored requests
 * with it under a lock, and the stop flag and chunk counter as atomics.
 */
#include "common/TestHttpServer.h"

#include "Support/UniqueFd.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace ravlen::testing {
namespace {

// The unsigned char parameter matters: std::tolower is undefined for the negative values a plain
// char can hold.
std::string lowercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a write to a closed peer
// into an error return, where SIGPIPE would by default end the whole test process.
bool sendAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (written <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Reads until `done` says the data is complete, the peer closes or the deadline passes.
bool readUntil(int fd, std::string& data, const std::function<bool()>& done,
               std::chrono::steady_clock::time_point deadline) {
    char buffer[4096];
    while (!done()) {
        // The time left is worked out anew on each pass, so a peer that sends a byte now and then
        // cannot stretch the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, static_cast<int>(left.count())) <= 0) {
            return false;
        }
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count <= 0) {
            return false;
        }
        data.append(buffer, static_cast<std::size_t>(count));
    }
    return true;
}

std::string reason(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 429:
        return "Too Many Requests";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

std::optional<std::string> ReceivedRequest::header(const std::string& name) const {
    // Of a header sent more than once, the first value is returned.
    for (const auto& [key, value] : headers) {
        if (lowercased(key) == lowercased(name)) {
            return value;
        }
    }
    return std::nullopt;
}

// The last chunk takes what remains: 150 bytes in chunks of 64 give 64, 64 and 22. An empty body
// gives no chunks, so it is answered with a Content-Length of 0. chunkBytes must be above zero, as
// the loop advances by it.
Reply streamedReply(const std::string& body, std::size_t chunkBytes) {
    Reply reply;
    for (std::size_t start = 0; start < body.size(); start += chunkBytes) {
        reply.chunks.push_back(body.substr(start, chunkBytes));
    }
    return reply;
}

TestHttpServer::TestHttpServer(Handler handler, std::chrono::seconds lifetime)
    : handler_(std::move(handler)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The zeroed address leaves the port at 0, which makes the kernel choose a free one;
    // getsockname then reads it back for url().
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error("test server: cannot listen on 127.0.0.1");
    }
    port_ = ntohs(address.sin_port);
    const auto deadline = std::chrono::steady_clock::now() + lifetime;
    thread_ = std::thread([this, deadline] { serve(deadline); });
}

TestHttpServer::~TestHttpServer() {
    // The thread must have ended before the listener is closed, since it polls and accepts on that
    // descriptor.
    stopping_ = true;
    thread_.join();
    ::close(listener_);
}

std::string TestHttpServer::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<ReceivedRequest> TestHttpServer::received() const {
    // Returns a copy, so the caller can look through it while the server thread goes on adding
    // requests.
    std::lock_guard guard(lock_);
    return received_;
}

int TestHttpServer::unusedPort() {
    UniqueFd probe(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(probe.get(), reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe.get(), reinterpret_cast<sockaddr*>(&address), &length);
    return ntohs(address.sin_port);
}

void TestHttpServer::serve(std::chrono::steady_clock::time_point deadline) {
    while (!stopping_ && std::chrono::steady_clock::now() < deadline) {
        pollfd entry{listener_, POLLIN, 0};
        // The short timeout bounds how long an idle server takes to notice the stop flag or the
        // end of its lifetime.
        if (::poll(&entry, 1, 50) <= 0) {
            continue;
        }
        UniqueFd connection(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC));
        if (connection) {
            answer(connection.get());
        }
    }
}

void TestHttpServer::answer(int connection) {
    // One deadline covers both the head and the body of the request.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    std::string data;
    if (!readUntil(
            connection, data, [&] { return data.find("\r\n\r\n") != std::string::npos; }, deadline)) {
        return;
    }
    ReceivedRequest request;
    const std::size_t headEnd = data.find("\r\n\r\n");
    request.head = data.substr(0, headEnd);
    std::size_t lineStart = 0;
    bool first = true;
    while (lineStart <= request.head.size()) {
        std::size_t lineEnd = request.head.find("\r\n", lineStart);
        if (lineEnd == std::string::npos) {
            lineEnd = request.head.size();
        }
        const std::string line = request.head.substr(lineStart, lineEnd - lineStart);
        if (first) {
            const auto space = line.find(' ');
            request.method = line.substr(0, space);
            // The target lies between the first and the last space: in "GET /a HTTP/1.1" these are
            // at 3 and 6, so two characters are taken from 4.
            request.target = line.substr(space + 1, line.rfind(' ') - space - 1);
            first = false;
        } else if (const auto colon = line.find(':'); colon != std::string::npos) {
            const auto valueStart = line.find_first_not_of(' ', colon + 1);
            request.headers.emplace_back(line.substr(0, colon),
                                         valueStart == std::string::npos ? "" : line.substr(valueStart));
        }
        lineStart = lineEnd + 2;
    }
    const std::size_t contentLength = std::stoul(request.header("content-length").value_or("0"));
    // The read that completed the head may have brought part of the body along, so the body starts
    // with those bytes and only the rest is waited for.
    request.body = data.substr(headEnd + 4);
    readUntil(
        connection, request.body, [&] { return request.body.size() >= contentLength; }, deadline);
    {
        std::lock_guard guard(lock_);
        // Stored before the handler runs, so a test can see the request while its reply is still
        // delayed. The lock is released by then, so a handler may call received().
        received_.push_back(request);
    }
    // The handler runs on the server's thread, so whatever it shares with the test needs its own
    // synchronisation.
    const Reply reply = handler_(request);
    if (reply.delay.count() > 0) {
        const auto until = std::chrono::steady_clock::now() + reply.delay;
        // The delay is slept in short steps so that destroying the server does not have to wait it
        // out.
        while (!stopping_ && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    std::string head = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers) {
        head += name + ": " + value + "\r\n";
    }
    head += "Connection: close\r\n";
    // Chunks take precedence: when there are any, the reply's body is not sent.
    if (reply.chunks.empty()) {
        head += "Content-Length: " + std::to_string(reply.body.size()) + "\r\n\r\n";
        sendAll(connection, head + reply.body);
        return;
    }
    // Without a length the body ends when the connection closes.
    sendAll(connection, head + "\r\n");
    for (const auto& chunk : reply.chunks) {
        if (!sendAll(connection, chunk)) {
            return;
        }
        // Counted only once the socket has taken the whole chunk; a failed write ends the answer
        // before this.
        ++chunksSent_;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace ravlen::testing
