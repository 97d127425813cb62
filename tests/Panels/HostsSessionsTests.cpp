// The hosts panel's session dots against a real sshd on 127.0.0.1: ssh panes to a saved host in two
// windows, one of them ending, and an SFTP tab to the same host that is not counted.

#include "HostsPanelSupport.h"

#include "SSHKit/SSHCommandBuilder.h"
#include "common/LoopbackSshd.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::savedHost;
using testing::waitUntil;
using testing::WindowFixture;

// Checks how a host row's dot counts sessions, using real logins. Two windows each hold an ssh tab
// to one saved host, and the first also holds an SFTP tab. Each pane is given its launch request
// before its tab is selected and started, and output from the far side shows that the login
// worked. The panel belongs to the first window, yet its count must cover both and fall as the ssh
// sessions end. Without a usable sshd the test is skipped.
TEST(HostsPanelSessions, TheDotCountsRunningSshPanesOfEveryWindow) {
    if (const std::string reason = test::LoopbackSshd::unavailableReason(); !reason.empty())
        GTEST_SKIP() << reason;
    test::LoopbackSshd sshd(RAVLEN_SSHD_FIXTURE);
    ASSERT_TRUE(sshd.listening()) << "sshd is not listening; see " << sshd.file("sshd.log");

    WindowFixture fixture;
    fixture.makeModel();
    AppModel& model = *fixture.model;
    const SSHHostProfile host = savedHost("Loopback", "loopback");
    model.state().setManualHosts({host});
    // The alias "loopback" gets its address and port from the file after -F, so both ssh panes
    // must be started with these arguments.
    const std::vector<std::string> sshArguments{"-F", sshd.file("ssh_config"), "-tt", "loopback"};

    // Each pane waits in a background tab, unstarted, until its command line points at the test server's
    // client configuration (ssh takes ~ from the password database, not from HOME).
    const auto connect = [&](WindowState& state, std::size_t tab, const std::string& program,
                             std::vector<std::string> arguments) -> TerminalSession& {
        const PaneID pane = state.tabs()[tab].panes.front().id;
        TerminalSession& session = *model.panes().session(pane);
        EXPECT_FALSE(session.status().isRunning());
        session.setRequest(LaunchRequest::program(program, std::move(arguments)));
        model.selectTab(state.tabs()[tab].id, state);
        model.panes().startIfNeeded(pane);
        return session;
    };
    const auto linked = [](TerminalSession& session, const std::string& mark) {
        // The terminal echoes the typed line, which holds the sum but not its result. Finding
        // "first-42" therefore means that a shell ran the command, not merely that the keys were
        // shown.
        session.send("echo " + mark + "-$((6*7))\r");
        return waitUntil([&] { return session.bufferText().find(mark + "-42") != std::string::npos; }, 20s);
    };

    const std::string sftpLine = SSHCommandBuilder::sftpCommand(host)->displayString();
    // The cat tab comes first and is the one in front, which leaves the tabs behind it unstarted.
    WindowState& first = fixture.open(std::vector<TabModel>{testing::tabOf(SessionKind::command("cat")),
                                                            testing::tabOf(SessionKind::ssh("loopback")),
                                                            testing::tabOf(SessionKind::command(sftpLine))});
    WindowState& second = fixture.open(std::vector<TabModel>{testing::tabOf(SessionKind::command("cat")),
                                                             testing::tabOf(SessionKind::ssh("loopback"))});
    TerminalSession& firstSsh = connect(first, 1, "/usr/bin/ssh", sshArguments);
    ASSERT_TRUE(linked(firstSsh, "first")) << firstSsh.bufferText();
    TerminalSession& secondSsh = connect(second, 1, "/usr/bin/ssh", sshArguments);
    ASSERT_TRUE(linked(secondSsh, "second")) << secondSsh.bufferText();
    TerminalSession& sftp = connect(first, 2, "/usr/bin/sftp", {"-F", sshd.file("ssh_config"), "loopback"});
    ASSERT_TRUE(waitUntil([&] { return sftp.bufferText().find("sftp>") != std::string::npos; }, 20s))
        << sftp.bufferText();

    HostsPanelView panel(first, model);
    panel.show();
    panel.syncNow();
    const auto dotTip = [&] { return panel.rows().front()->sessionDot()->toolTip().toStdString(); };
    // Three connections are running, but the SFTP one is not counted.
    EXPECT_EQ(dotTip(), "2 open session(s)");

    secondSsh.send("exit\r");
    ASSERT_TRUE(waitUntil([&] { return !secondSsh.status().isRunning(); }, 10s));
    // syncNow is not called here: the panel has to notice the ended session by itself while events
    // run.
    EXPECT_TRUE(waitUntil([&] { return dotTip() == "1 open session(s)"; })) << dotTip();

    // One ssh session is left, so its exit takes the dot from 1 to none.
    sftp.send("bye\r");
    firstSsh.send("exit\r");
    EXPECT_TRUE(waitUntil([&] { return dotTip() == "No open session"; }, 10s)) << dotTip();
}

} // namespace
} // namespace ravlen
