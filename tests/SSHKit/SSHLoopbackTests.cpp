// Real ssh and sftp against a real sshd that the test starts on 127.0.0.1 (tests/SSHKit/sshd-fixture.sh).

#include "RavProcess/ProcessRunner.h"
#include "SSHKit/SSHCommandBuilder.h"
#include "SSHKit/SSHErrorClassifier.h"
#include "Support/UniqueFd.h"
#include "common/LoopbackSshd.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using Source = SSHHostProfile::Source;

using test::listenOnLoopback;

// The server is static because googletest builds a new fixture object for each test: one sshd is
// started before the first test, used by all of them and stopped after the last. Tests only read
// the pointer and the two ports.
class SSHLoopback : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Where sshd cannot run, the pointer stays null and both ports stay 0; SetUp then skips
        // each test before anything dereferences the pointer.
        if (test::LoopbackSshd::unavailableReason().empty())
            sshd_ = new test::LoopbackSshd(std::string(RAVLEN_TEST_SOURCE_DIR) + "/sshd-fixture.sh");
        if (sshd_ != nullptr) {
            port_ = sshd_->port();
            jumpPort_ = sshd_->jumpPort();
        }
    }

    static void TearDownTestSuite() {
        delete sshd_;
        sshd_ = nullptr;
    }

    void SetUp() override {
        // This has to come before the assertions below, which dereference a pointer that is null
        // when there is a reason. GTEST_SKIP returns from SetUp and keeps the test body from
        // running.
        if (const std::string reason = test::LoopbackSshd::unavailableReason(); !reason.empty())
            GTEST_SKIP() << reason;
        ASSERT_TRUE(sshd_->started()) << "sshd did not start";
        ASSERT_TRUE(sshd_->listening()) << "sshd is not listening; see " << sshd_->file("sshd.log");
    }

    static std::string file(const char* name) { return sshd_->file(name); }

    // The builder's vector, behind a test-only -F (ssh would read /root/.ssh otherwise), plus
    // optional test-only overrides and a remote command.
    static ProcessOutput run(const SSHCommand& command, std::vector<std::string> overrides = {},
                             std::vector<std::string> remote = {}) {
        ProcessRequest request;
        request.executable = command.executable;
        // The order matters: ssh keeps the first value it obtains for an option, so the overrides
        // go ahead of the builder's own arguments, and it takes the words after the destination as
        // the remote command, so those go last. With an override the vector reads -F, ssh_config,
        // -o, UserKnownHostsFile=..., the builder's arguments, true.
        request.arguments = {"-F", file("ssh_config")};
        request.arguments.insert(request.arguments.end(), overrides.begin(), overrides.end());
        request.arguments.insert(request.arguments.end(), command.arguments.begin(), command.arguments.end());
        request.arguments.insert(request.arguments.end(), remote.begin(), remote.end());
        request.timeout = 20s;
        auto output = runProcess(request);
        // An ASSERT macro cannot be used in a function that returns a value, so a failed run is
        // recorded here and an empty output goes back to the caller, whose own checks still run.
        EXPECT_TRUE(output.ok());
        return output ? std::move(*output) : ProcessOutput{};
    }

    // The initialisers are positional and follow the field order of SSHHostProfile. Without a jump
    // argument the field is empty and the connection is direct.
    static SSHHostProfile manual(std::string user, int port, std::optional<std::string> jump = {}) {
        return {Uuid::random(),  "loopback", "127.0.0.1", std::move(user), port,
                std::move(jump), {},         false,       Source::manual};
    }

    static inline test::LoopbackSshd* sshd_ = nullptr;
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
    // The alias row leaves user, port and jump host empty, so they have to come from the
    // configuration file that `run` passes with -F. The last row reaches the same destination as
    // the first, by way of the second port.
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
        // ssh passes on the exit status of the remote command and uses 255 for its own errors, a
        // rejected option among them, so 0 shows that the options were taken and that echo ran.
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
    // The call fills in `closingPort`, so it has to come before the table below, which copies the
    // port into a profile.
    UniqueFd closing = listenOnLoopback(closingPort);
    ASSERT_TRUE(closing);
    // Accepts one connection and closes it before any banner: the server "hangs up".
    std::thread closer([fd = closing.get()] {
        // Waiting in poll first bounds the thread: if ssh never connects, it ends after 15
        // seconds, where a bare accept would block and hold up the join for ever.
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
    // Only the two host key rows need overrides: user, port and server are the same, and just the
    // swapped known hosts file makes the key look unknown or changed.
    const Case cases[] = {
        {"refused", manual("root", test::freeLoopbackPort()), {}, SSHErrorKind::connectionRefused},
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
        // The remote command is `true`, which would give 0, so 255 can only be ssh reporting its
        // own failure.
        EXPECT_EQ(output.exitStatus, 255);
        EXPECT_EQ(SSHErrorClassifier::classify(output.standardError, output.exitStatus), c.kind)
            << output.standardError;
    }
    // The thread uses the descriptor that `closing` owns, so it is waited for here, before
    // `closing` goes out of scope and closes it.
    closer.join();
}

// A failed jump host is told from a destination that could not be reached through a working one.
TEST_F(SSHLoopback, TheFailedJumpHopIsNamedFromRealFailures) {
    const std::string closedJump = "root@127.0.0.1:" + std::to_string(test::freeLoopbackPort());
    const std::string workingJump = "root@127.0.0.1:" + std::to_string(jumpPort_);
    struct Case {
        std::string name;
        SSHHostProfile profile;
        std::optional<std::string> hop;
    };
    // Both rows end with status 255, so only the error text tells them apart. In the first nothing
    // listens on the jump port and the hop is expected back exactly as it was given, user and port
    // included; in the second the jump host lets ssh in, the destination port has no listener, and
    // no hop may be blamed.
    const Case cases[] = {
        {"the jump host refuses", manual("root", port_, closedJump), closedJump},
        {"the destination refuses the jump host's forwarding",
         manual("root", test::freeLoopbackPort(), workingJump), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto command = SSHCommandBuilder::sshCommand(c.profile);
        ASSERT_TRUE(command.ok());
        const auto output = run(*command, {}, {"true"});
        EXPECT_EQ(output.exitStatus, 255);
        EXPECT_EQ(SSHErrorClassifier::failedJumpHop(output.standardError, *c.profile.proxyJump), c.hop)
            << output.standardError;
    }
}

} // namespace
} // namespace ravlen
