#pragma once
// A throw-away sshd for tests, run from tests/SSHKit/sshd-fixture.sh: it listens on two free ports of
// 127.0.0.1 only (a jump host must differ from its destination), keeps everything it makes in its own
// temporary folder and ends with SIGTERM when the fixture goes. It needs root and /usr/sbin/sshd.

#include "Support/UniqueFd.h"
#include "common/TemporaryDirectory.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace ravlen::test {

inline sockaddr_in loopbackAddress(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket on 127.0.0.1 with a port the kernel picked.
inline UniqueFd listenOnLoopback(int& port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    auto address = loopbackAddress(0);
    socklen_t length = sizeof address;
    if (!fd || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.get(), 4) != 0 ||
        ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    port = ntohs(address.sin_port);
    return fd;
}

inline int freeLoopbackPort() {
    int port = 0;
    listenOnLoopback(port); // closed again at once: nothing listens there afterwards
    return port;
}

inline bool acceptsConnections(int port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const auto address = loopbackAddress(port);
    return fd && ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

class LoopbackSshd {
public:
    // Why no sshd can run here, or empty when one can.
    static std::string unavailableReason() {
        if (::geteuid() != 0)
            return "sshd needs root to run";
        if (::access("/usr/sbin/sshd", X_OK) != 0)
            return "sshd is not installed";
        return {};
    }

    // Starts the fixture script and waits (at most 10 s a try) until its sshd says it listens on both ports.
    // A port picked free can be taken by another test's server before sshd binds it; then the fixture
    // ends that sshd and tries again with other ports rather than talk to a server not its own.
    explicit LoopbackSshd(const std::string& script) {
        if (!unavailableReason().empty())
            return;
        for (int attempt = 0; attempt < 5 && !started(); ++attempt)
            start(script);
    }

    ~LoopbackSshd() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
    }

    LoopbackSshd(const LoopbackSshd&) = delete;
    LoopbackSshd& operator=(const LoopbackSshd&) = delete;

    bool started() const { return pid_ > 0; }
    bool listening() const { return started() && acceptsConnections(port_); }
    int port() const { return port_; }
    int jumpPort() const { return jumpPort_; }
    // A file the script made in its folder: "ssh_config" (host "loopback" is this server), the keys,
    // the known-hosts files, "sshd.log".
    std::string file(const std::string& name) const { return (folder_.path() / name).string(); }

private:
    void start(const std::string& script) {
        port_ = freeLoopbackPort();
        do {
            jumpPort_ = freeLoopbackPort();
        } while (jumpPort_ == port_);
        const std::string folder = folder_.path().string();
        const std::string log = file("sshd.log");
        ::truncate(log.c_str(), 0);
        const std::string portText = std::to_string(port_);
        const std::string jumpPortText = std::to_string(jumpPort_);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        const char* argv[] = {"/bin/sh",        script.c_str(),       folder.c_str(),
                              portText.c_str(), jumpPortText.c_str(), nullptr};
        const int status =
            posix_spawn(&pid_, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (status != 0) {
            pid_ = 0;
            return;
        }
        for (int tries = 0; tries < 200; ++tries) {
            if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0; // it ended: a port was taken after all
                return;
            }
            if (logSays("Server listening on 127.0.0.1 port " + std::to_string(port_) + ".") &&
                logSays("Server listening on 127.0.0.1 port " + std::to_string(jumpPort_) + "."))
                return;
            if (logSays("Address already in use"))
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // One port taken and the other bound leaves sshd running on the one: not the server asked for.
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
        pid_ = 0;
    }

    // sshd run with -e logs each address it has bound, and each it could not.
    bool logSays(const std::string& words) const {
        std::ifstream log(file("sshd.log"));
        for (std::string line; std::getline(log, line);) {
            if (line.find(words) != std::string::npos)
                return true;
        }
        return false;
    }

    TemporaryDirectory folder_;
    pid_t pid_ = 0;
    int port_ = 0;
    int jumpPort_ = 0;
};

} // namespace ravlen::test
