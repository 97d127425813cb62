// Real ssh and sftp against a real sshd that the test starts on 127.0.0.1 (tests/SSHKit/sshd-fixture.sh).

#include "RavProcess/ProcessRunner.h"
#include "SSHKit/SSHCommandBuilder.h"
#include "SSHKit/SSHErrorClassifier.h"
#include "Support/UniqueFd.h"
#include "common/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using Source = SSHHostProfile::Source;

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// A listening socket on 127.0.0.1 with a port the kernel picked.
UniqueFd listenOnLoopback(int& port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    auto address = loopback(0);
    socklen_t length = sizeof address;
    if (!fd || ::bind(fd.get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.get(), 4) != 0 ||
        ::getsockname(fd.get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return {};
    }
    port = ntohs(address.sin_port);
    return fd;
}

int freePort() {
    int port = 0;
    listenOnLoopback(port); // closed again at once: nothing listens there afterwards
    return port;
}

bool acceptsConnections(int port) {
    UniqueFd fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const auto address = loopback(port);
    return fd && ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

class SSHLoopback : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (::geteuid() != 0 || ::access("/usr/sbin/sshd", X_OK) != 0)
            return;
        folder_ = new test::TemporaryDirectory;
        port_ = freePort();
        do {
            jumpPort_ = freePort();
        } while (jumpPort_ == port_);
        const std::string script = std::string(RAVLEN_TEST_SOURCE_DIR) + "/sshd-fixture.sh";
        const std::string folder = folder_->path().string();
        const std::string log = folder + "/sshd.log";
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
            posix_spawn(&sshd_, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (status != 0) {
            sshd_ = 0;
            return;
        }
        for (int attempt = 0; attempt < 200 && !(acceptsConnections(port_) && acceptsConnections(jumpPort_));
             ++attempt) {
            std::this_thread::sleep_for(50ms);
        }
    }

    static void TearDownTestSuite() {
        if (sshd_ > 0) {
            ::kill(sshd_, SIGTERM);
            ::waitpid(sshd_, nullptr, 0);
            sshd_ = 0;
        }
        delete folder_;
        folder_ = nullptr;
    }

    void SetUp() override {
        if (::geteuid() != 0)
            GTEST_SKIP() << "sshd needs root to run";
        if (::access("/usr/sbin/sshd", X_OK) != 0)
            GTEST_SKIP() << "sshd is not installed";
        ASSERT_GT(sshd_, 0) << "sshd did not start";
        ASSERT_TRUE(acceptsConnections(port_)) << "sshd is not listening; see " << (*folder_ / "sshd.log");
    }

    static std::string file(const char* name) { return (*folder_ / name).string(); }

    // The builder's vector, behind a test-only -F (ssh would read /root/.ssh otherwise), plus
    // optional test-only overrides and a remote command.
    static ProcessOutput run(const SSHCommand& command, std::vector<std::string> overrides = {},
                             std::vector<std::string> remote = {}) {
        ProcessRequest request;
        request.executable = command.executable;
        request.arguments = {"-F", file("ssh_config")};
        request.arguments.insert(request.arguments.end(), overrides.begin(), overrides.end());
        request.arguments.insert(request.arguments.end(), command.arguments.begin(), command.arguments.end());
        request.arguments.insert(request.arguments.end(), remote.begin(), remote.end());
        request.timeout = 20s;
        auto output = runProcess(request);
        EXPECT_TRUE(output.ok());
        return output ? std::move(*output) : ProcessOutput{};
    }

    static SSHHostProfile manual(std::string user, int port, std::optional<std::string> jump = {}) {
        return {Uuid::random(),  "loopback", "127.0.0.1", std::move(user), port,
                std::move(jump), {},         false,       Source::manual};
    }

    static inline test::TemporaryDirectory* folder_ = nullptr;
    static inline pid_t sshd_ = 0;
    static inline int port_ = 0;
    static inline int jumpPort_ = 0;
};

TEST_F(SSHLoopback, RealSshAcceptsTheBuiltVectors) {
    const std::vector<SSHOption> options{{"ConnectTimeout", "5"},      {"Compression", "YES"},
                                         {"ServerAliveInterval", "0"}, {"AddressFamily", "inet"},
                                         {"RequestTTY", "no"},         {"TCPKeepAlive", "yes"}};
    struct Case {
        std::string name;
        SSHHostProfile profile;
    };
    const Case cases[] = {
        {"manual", manual("root", port_)},
        {"configuration alias",
         {Uuid::random(), "loopback", "loopback", {}, {}, {}, {}, false, Source::sshConfig}},
        {"jump host", manual("root", port_, "root@127.0.0.1:" + std::to_string(jumpPort_))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto command = SSHCommandBuilder::sshCommand(c.profile, options);
        ASSERT_TRUE(command.ok());
        const auto output = run(*command, {}, {"echo", "accepted"});
        EXPECT_EQ(output.exitStatus, 0) << output.standardError;
        EXPECT_EQ(output.standardOutput, "accepted\n");
    }

    auto sftp = SSHCommandBuilder::sftpCommand(manual("root", port_), options);
    ASSERT_TRUE(sftp.ok());
    const auto output = run(*sftp); // commands from the null device: connect, then quit at end of input
    EXPECT_EQ(output.exitStatus, 0) << output.standardError;
}

TEST_F(SSHLoopback, ClassifierRecognisesRealFailures) {
    int closingPort = 0;
    UniqueFd closing = listenOnLoopback(closingPort);
    ASSERT_TRUE(closing);
    // Accepts one connection and closes it before any banner: the server "hangs up".
    std::thread closer([fd = closing.get()] {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 15000) > 0) {
            UniqueFd accepted(::accept(fd, nullptr, nullptr));
        }
    });

    struct Case {
        std::string name;
        SSHHostProfile profile;
        std::vector<std::string> overrides;
        SSHErrorKind kind;
    };
    const Case cases[] = {
        {"refused", manual("root", freePort()), {}, SSHErrorKind::connectionRefused},
        {"closed", manual("root", closingPort), {}, SSHErrorKind::connectionClosed},
        {"unknown host key",
         manual("root", port_),
         {"-o", "UserKnownHostsFile=" + file("known_hosts_empty")},
         SSHErrorKind::hostKeyUnknown},
        {"changed host key",
         manual("root", port_),
         {"-o", "UserKnownHostsFile=" + file("known_hosts_changed")},
         SSHErrorKind::hostKeyChanged},
        {"authentication", manual("nobody", port_), {}, SSHErrorKind::authenticationFailed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto command = SSHCommandBuilder::sshCommand(c.profile);
        ASSERT_TRUE(command.ok());
        const auto output = run(*command, c.overrides, {"true"});
        EXPECT_EQ(output.exitStatus, 255);
        EXPECT_EQ(SSHErrorClassifier::classify(output.standardError, output.exitStatus), c.kind)
            << output.standardError;
    }
    closer.join();
}

} // namespace
} // namespace ravlen
