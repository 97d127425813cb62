/*
 * Follows the end of an ssh session from its exit status and last output to the note on its pane
 * and the notification. The text rules are checked first on plain strings; the fixture tests then
 * run real processes, with ssh aimed at loopback ports that refuse. Exits arrive asynchronously,
 * so those tests wait for a note, or for the tick to pass a value read beforehand, and only then
 * look at the results. Tests that run ssh also wait until the model has read the ssh
 * configuration, and skip when there is no client.
 */
#include "AppCore/SshExitNote.h"
#include "SSHKit/SSHErrorClassifier.h"
#include "common/AppTestSupport.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>

namespace ravlen::testing {
namespace {

// The default separator leaves an empty line after each numbered one, so the count stays the
// number of non-empty lines while the text has twice as many line breaks.
std::string lines(int count, const std::string& separator = "\n\n") {
    std::string text;
    for (int index = 0; index < count; ++index)
        text += "line " + std::to_string(index) + separator;
    return text;
}

TEST(SshExitNote, ClassifiesTheLastTwelveNonEmptyLinesWithTheExitNumber) {
    const std::string refused = "h: " + std::string(explanation(SSHErrorKind::connectionRefused));
    const std::string unknown = "h: " + std::string(explanation(SSHErrorKind::unknown));
    const std::string ended = "Connection to h ended.";
    struct Case {
        const char* name;
        std::string text;
        // A signal counts as 128 plus its number: 9 gives 137 and an ordinary ending, while 127
        // gives 255, the code ssh itself uses for errors, and so the unknown-error note.
        PTYExitStatus status;
        std::string expected;
    };
    // Counting back from the end, twelve numbered lines push the error to 13th place and out of
    // reach, while eleven leave it 12th and still found. A line of three spaces is not empty and
    // takes a place: 11 + 1 puts the error 13th again. Exit code 0 wins over error text, so a
    // clean logout after a denied attempt is no failure.
    const Case cases[] = {
        {"error line is the 13th", "Connection refused\n" + lines(12), PTYExitStatus::exited(1), ended},
        {"error line is the 12th, blanks between", "Connection refused\n\n\n" + lines(11),
         PTYExitStatus::exited(1), refused},
        {"a line of spaces counts", "Connection refused\n   \n" + lines(11), PTYExitStatus::exited(1), ended},
        {"kill is 137, not 255", "", PTYExitStatus::signaled(9), ended},
        {"signal 127 is 255", "", PTYExitStatus::signaled(127), unknown},
        {"code 255", "garbage", PTYExitStatus::exited(255), unknown},
        {"clean logout", "Permission denied\nlogout\n", PTYExitStatus::exited(0), ended},
    };
    for (const Case& item : cases)
        EXPECT_EQ(SshExitNote::note("h", item.text, item.status), item.expected) << item.name;
    // Empty lines are dropped and the rest joined by single breaks, with none at the end.
    EXPECT_EQ(SshExitNote::errorText("a\n\nb\n"), "a\nb");
}

class SshExit : public ::testing::Test, public ModelFixture {};

// A port on 127.0.0.1 that nothing listens on: bound, read and released.
int closedPort() {
    const int socketFd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and the system picks a free one at bind; getsockname then reads
    // which.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(socketFd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    ::getsockname(socketFd, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socketFd);
    // The port is stored in network byte order and has to be turned round before use as a number.
    return ntohs(address.sin_port);
}

TEST_F(SshExit, ARefusedConnectionNotesWhyAndNotifiesInTheBackgroundOnly) {
    if (!std::filesystem::exists("/usr/bin/ssh"))
        GTEST_SKIP() << "no ssh client";
    AppModel& model = makeModel();
    // Read first: until then a pane on a saved host's name waits for the configuration.
    ASSERT_TRUE(waitUntil([&] { return model.state().hasReadSSHConfig(); }));
    AppSettings settings = model.state().settings();
    // On for all three cases, so what decides about the notification is whether the application is
    // in front and whether private mode is on.
    settings.notifyOnLongCommand = true;
    model.state().setSettings(settings);
    SSHHostProfile local;
    local.id = Uuid::random();
    // The pane is opened by this label, and the note begins with it and not with the address.
    local.label = "local";
    local.host = "127.0.0.1";
    local.port = closedPort();
    model.state().setManualHosts({local});

    const std::string expected = "local: " + std::string(explanation(SSHErrorKind::connectionRefused));
    struct Case {
        const char* name;
        bool appActive;
        bool privateMode;
        bool notified;
    };
    const Case cases[] = {{"background", false, false, true},
                          {"in front", true, false, false},
                          {"private", false, true, false}};
    for (const Case& item : cases) {
        appActive = item.appActive;
        settings.privateMode = item.privateMode;
        model.state().setSettings(settings);
        // The notifier is shared by the cases, so what an earlier one posted is removed before
        // counting.
        notifier->posted.clear();
        // Each case opens a fresh pane. Notes are kept by pane, so the wait below cannot be
        // satisfied by the note of an earlier case.
        WindowState* window =
            model.windows().openWindow(std::vector<TabModel>{tabOf(SessionKind::ssh("local"))});
        const PaneID pane = firstPane(*window);
        const auto tick = model.panes().tick();
        model.panes().startIfNeeded(pane);
        ASSERT_TRUE(waitUntil([&] { return model.panes().paneNotes().contains(pane); })) << item.name;
        EXPECT_EQ(model.panes().paneNotes().at(pane), expected) << model.panes().session(pane)->bufferText();
        EXPECT_GT(model.panes().tick(), tick);
        // Read as soon as the note exists, so the notification has to be posted by that time.
        EXPECT_EQ(notifier->posted.size(), item.notified ? 1u : 0u) << item.name;
        if (item.notified)
            EXPECT_EQ(notifier->posted[0], std::make_pair(std::string("SSH session ended"), expected));
    }
}

TEST_F(SshExit, ALocalShellEndsWithoutANoteAndQuittingOnlyRaisesTheTick) {
    AppModel& model = makeModel();
    WindowState* window =
        model.windows().openWindow(std::vector<TabModel>{shellTab(), tabOf(SessionKind::ssh("gone"))});
    const PaneID shell = firstPane(*window, 0);
    model.panes().startIfNeeded(shell);
    const auto tick = model.panes().tick();
    // A failing code on purpose: even a non-zero exit leaves no note when the pane is a local
    // shell.
    model.panes().session(shell)->send("exit 3\r");
    ASSERT_TRUE(waitUntil([&] { return model.panes().tick() > tick; }));
    EXPECT_TRUE(model.panes().paneNotes().empty());

    const PaneID ssh = firstPane(*window, 1);
    // The ssh pane runs a plain shell that exits with 255, so no network is needed. That code
    // would normally produce a note, which makes its absence below meaningful.
    model.panes().session(ssh)->setRequest(LaunchRequest::commandLine("exit 255", "/bin/sh"));
    // Comes before the start, so the exit happens while the model is already quitting. The tick is
    // read after this call, so a rise caused by the call itself is not taken for the exit.
    model.terminateAllSessions();
    const auto beforeExit = model.panes().tick();
    model.panes().startIfNeeded(ssh);
    ASSERT_TRUE(waitUntil([&] { return model.panes().tick() > beforeExit; }));
    EXPECT_TRUE(model.panes().paneNotes().empty());
}

// ssh to a saved host behind a jump host where nothing listens: the note names the jump host, not the
// destination, which was never reached. With no jump host the destination is named as before.
TEST_F(SshExit, AFailedJumpHostIsNamedInTheNote) {
    if (!std::filesystem::exists("/usr/bin/ssh"))
        GTEST_SKIP() << "no ssh client";
    AppModel& model = makeModel();
    ASSERT_TRUE(waitUntil([&] { return model.state().hasReadSSHConfig(); }));
    // The jump host has its own user and port, and the note is expected to repeat this text whole.
    const std::string jump = "hop@127.0.0.1:" + std::to_string(closedPort());
    struct Case {
        const char* name;
        std::optional<std::string> proxyJump;
        std::string expected;
    };
    const std::string refused(explanation(SSHErrorKind::connectionRefused));
    const Case cases[] = {
        {"behind a jump host", jump, "Jump host " + jump + " (on the way to 127.0.0.1): " + refused},
        {"direct", std::nullopt, "127.0.0.1: " + refused}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        SSHHostProfile host;
        host.id = Uuid::random();
        host.label = "behind";
        host.host = "127.0.0.1";
        // The destination refuses as well, so the direct case has a failure to report and the jump
        // case shows that the hop is blamed first.
        host.port = closedPort();
        host.proxyJump = item.proxyJump;
        model.state().setManualHosts({host});
        WindowState& window = *model.windows().openWindow(std::vector<TabModel>{shellTab()});
        // With false the host opens in a tab of its own, which takes the focus; the pane read next
        // is therefore the ssh one and not the shell.
        model.openSSH(host, window, false);
        const PaneID pane = *window.focusedPane();
        model.panes().startIfNeeded(pane);
        ASSERT_TRUE(
            waitUntil([&] { return model.panes().paneNotes().contains(pane); }, std::chrono::seconds(10)));
        EXPECT_EQ(model.panes().paneNotes().at(pane), item.expected)
            << model.panes().session(pane)->bufferText();
    }
}

} // namespace
} // namespace ravlen::testing
