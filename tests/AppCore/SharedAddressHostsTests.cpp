// Saved hosts that share an address (containers, bastions, forwarded ports): a pane opened from one of them
// connects with that one, however the list is reordered, saved and restored, and whatever the others say.
// A pane running the local shell in its host's place presents no name or badge its profile gave it.

#include "AppCore/HostDrafts.h"
#include "Panels/Hosts/HostSessions.h"
#include "Views/Sheets/BroadcastConfirmSheet.h"
#include "common/AppTestSupport.h"
#include "common/LoopbackSshd.h"

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

using Arguments = std::vector<std::string>;

class SharedAddressHosts : public ::testing::Test, public ModelFixture {
protected:
    AppModel& readyModel() {
        AppModel& app = makeModel();
        EXPECT_TRUE(waitUntil([&] { return app.state().hasReadSSHConfig(); }));
        return app;
    }

    static SSHHostProfile saved(const std::string& label, const std::string& user, std::int64_t port,
                                std::optional<std::string> jump = std::nullopt) {
        SSHHostProfile host;
        host.id = Uuid::random();
        host.label = label;
        host.host = "127.0.0.1";
        host.user = user;
        host.port = port;
        host.proxyJump = std::move(jump);
        return host;
    }

    // The argument list the pane's session runs ssh with, once any read of the SSH configuration it
    // waits for has ended; none when it runs anything else.
    std::optional<Arguments> sshArguments(const PaneID& pane) const {
        EXPECT_TRUE(waitUntil([&] { return !model->panes().awaitsSSHConfig(pane); }));
        const TerminalSession* session = model->panes().session(pane);
        return session ? sshArguments(session->request()) : std::nullopt;
    }
    static std::optional<Arguments> sshArguments(const LaunchRequest& request) {
        const auto* program = std::get_if<LaunchRequest::Program>(&request.kind);
        if (!program || std::filesystem::path(program->executable).filename() != "ssh")
            return std::nullopt;
        return program->arguments;
    }

    // The pane opened by Connect on the host, in a new tab.
    PaneID connect(const SSHHostProfile& host, WindowState& window) {
        model->openSSH(host, window, false);
        return *window.focusedPane();
    }
};

TEST_F(SharedAddressHosts, EachPaneConnectsWithItsOwnSavedHostThroughSaveRestoreEditAndRestart) {
    AppModel& model = readyModel();
    // Nothing listens at these ports: a restarted pane's ssh fails at once, reaching no server.
    const std::string shared = std::to_string(test::freeLoopbackPort());
    const std::string other = std::to_string(test::freeLoopbackPort());
    const std::string jump = "jump@127.0.0.1:" + std::to_string(test::freeLoopbackPort());
    const SSHHostProfile lab = saved("lab", "root", std::stoi(shared));
    const SSHHostProfile alice = saved("alice-host", "alice", std::stoi(shared));
    const SSHHostProfile bob = saved("bob-behind", "bob", std::stoi(other), jump);
    const std::map<std::string, Arguments> expected{
        {"lab", {"-p", shared, "-l", "root", "--", "127.0.0.1"}},
        {"alice-host", {"-p", shared, "-l", "alice", "--", "127.0.0.1"}},
        {"bob-behind", {"-p", other, "-l", "bob", "-J", jump, "--", "127.0.0.1"}},
    };
    model.state().setManualHosts({lab, alice, bob});
    WindowState& window = *model.windows().openWindow(std::vector<TabModel>{shellTab()});
    std::map<std::string, PaneID> panes;
    for (const SSHHostProfile& host : {alice, bob, lab})
        panes[host.label] = connect(host, window);
    for (const auto& [label, pane] : panes) {
        SCOPED_TRACE("connected: " + label);
        EXPECT_EQ(sshArguments(pane), expected.at(label));
        EXPECT_EQ(model.paneTitle(pane), label);
    }

    // Saved and opened again, as at the next launch.
    model.windows().saveLastSession();
    const std::optional<WorkspaceSnapshot> stored = model.state().loadLastSession();
    ASSERT_TRUE(stored);
    const std::vector<WindowState*> reopened = model.windows().openWorkspace(*stored, false);
    ASSERT_EQ(reopened.size(), 1u);
    std::map<std::string, PaneID> restored;
    for (const PaneID& pane : reopened[0]->allPanes()) {
        if (const auto arguments = sshArguments(pane))
            restored[model.paneTitle(pane)] = pane;
    }
    ASSERT_EQ(restored.size(), 3u);
    for (const auto& [label, pane] : restored) {
        SCOPED_TRACE("restored: " + label);
        EXPECT_EQ(sshArguments(pane), expected.at(label));
    }

    // An edit saves the host at the end of the list, so another one sharing its address comes first.
    for (const SSHHostProfile& host : {lab, alice}) {
        HostDraft draft = HostDrafts::editing(host);
        ASSERT_EQ(model.saveHost(draft, window), std::nullopt);
    }
    for (const auto& [label, pane] : restored) {
        SCOPED_TRACE("restarted after the edits: " + label);
        model.panes().restartSession(pane);
        EXPECT_EQ(sshArguments(pane), expected.at(label));
    }

    // The hosts panel counts each pane as a session to its own saved host only; the stand-in processes
    // keep the first panes running without a server, once the restarted ones have failed.
    for (const auto& entry : restored) {
        const TerminalSession& session = *model.panes().session(entry.second);
        ASSERT_TRUE(waitUntil([&] { return !session.status().isRunning(); }, std::chrono::seconds(10)));
    }
    for (const auto& entry : panes) {
        TerminalSession& session = *model.panes().session(entry.second);
        session.setRequest(LaunchRequest::program("/bin/cat", {}));
        model.panes().startIfNeeded(entry.second);
        ASSERT_TRUE(waitUntil([&] { return session.status().isRunning(); }));
    }
    for (const SSHHostProfile& host : model.state().manualHosts())
        EXPECT_EQ(HostSessions::openCount(model.windows(), model.panes(), host), 1) << host.label;
}

TEST_F(SharedAddressHosts, APaneFollowsItsSavedHostsEditsAndGoesToTheBareAddressOnceItIsDeleted) {
    AppModel& model = readyModel();
    const SSHHostProfile lab = saved("lab", "root", test::freeLoopbackPort());
    SSHHostProfile alice = saved("alice-host", "alice", test::freeLoopbackPort());
    model.state().setManualHosts({lab, alice});
    WindowState& window = *model.windows().openWindow(std::vector<TabModel>{shellTab()});
    const PaneID pane = connect(alice, window);

    // Edited: a restart connects with the new user, port and address, which the pane presents.
    const std::int64_t port = test::freeLoopbackPort();
    alice.user = "alice2";
    alice.port = port;
    alice.host = "127.0.0.2";
    model.state().setManualHosts({lab, alice});
    model.panes().restartSession(pane);
    EXPECT_EQ(sshArguments(pane), (Arguments{"-p", std::to_string(port), "-l", "alice2", "--", "127.0.0.2"}));
    EXPECT_EQ(model.remoteHost(pane), "127.0.0.2");

    // Deleted: never the other saved host of the address, but the bare address, as ssh resolves any name.
    // (Not started: nothing may reach the standard port.)
    model.state().setManualHosts({lab});
    const PaneDescriptor* descriptor = model.windows().descriptor(pane);
    ASSERT_TRUE(descriptor);
    const PaneSessions::LaunchPlan plan = model.panes().launchRequest(descriptor->kind);
    EXPECT_EQ(sshArguments(plan.request), (Arguments{"--", "127.0.0.1"}));
    EXPECT_EQ(plan.problem, std::nullopt);
}

TEST_F(SharedAddressHosts, APaneThatNamesNoSavedHostGoesToTheFirstOfItsAliasAsBefore) {
    AppModel& model = readyModel();
    model.state().setManualHosts({saved("lab", "root", 22617), saved("alice-host", "alice", 22617)});
    WindowState& window =
        *model.windows().openWindow(std::vector<TabModel>{tabOf(SessionKind::ssh("127.0.0.1"))});
    EXPECT_EQ(sshArguments(firstPane(window)), (Arguments{"-p", "22617", "-l", "root", "--", "127.0.0.1"}));
    EXPECT_EQ(model.remoteHost(firstPane(window)), "127.0.0.1");
}

// "lab" is refused while its user starts with a dash. The fleet's pane and the one restored with the
// title Connect gave it run the local shell in its place: no view may present them as the host.
TEST_F(SharedAddressHosts, AFallbackPaneShowsNoNameOrBadgeItsProfileGaveItButKeepsOneTheUserTyped) {
    AppModel& model = readyModel();
    SSHHostProfile lab = saved("lab", "root", test::freeLoopbackPort());
    model.state().setManualHosts({lab});
    WindowState& window = *model.windows().openWindow(std::vector<TabModel>{shellTab()});
    const PaneID connected = connect(lab, window);
    ASSERT_EQ(model.paneTitle(connected), "lab");
    model.windows().saveLastSession();
    const std::optional<WorkspaceSnapshot> stored = model.state().loadLastSession();
    ASSERT_TRUE(stored);

    lab.user = "-oProxyCommand=touch";
    model.state().setManualHosts({lab});
    const std::vector<WindowState*> relaunched = model.windows().openWorkspace(*stored, false);
    ASSERT_EQ(relaunched.size(), 1u);
    const PaneID restored = firstPane(*relaunched[0], 1);
    model.openFleet({{lab.host, lab.id}}, window);
    const WindowState& fleetWindow = *model.windows().list().back();
    const PaneID fleet = fleetWindow.allPanes().front();
    const PaneID typedOther = connect(lab, window);
    model.renamePane(typedOther, "staging box");

    struct Case {
        const char* name;
        PaneID pane;
        bool keepsName;
    };
    const Case cases[] = {{"restored with Connect's title", restored, false},
                          {"from the fleet picker", fleet, false},
                          {"typed after Connect", typedOther, true}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        ASSERT_TRUE(model.panes().runsFallbackShell(item.pane));
        const std::string title = model.paneTitle(item.pane);
        if (item.keepsName)
            EXPECT_EQ(title, "staging box");
        else
            EXPECT_TRUE(title != "lab" && title != "127.0.0.1") << title;
        EXPECT_EQ(model.remoteHost(item.pane), std::nullopt);
        EXPECT_EQ(model.paneRole(item.pane), std::nullopt) << "no host badge";
    }
    const WindowState* restoredWindow = relaunched[0];
    EXPECT_NE(model.tabTitle(restoredWindow->tabs()[1]), "lab") << "the tab's title, and so the window's";

    BroadcastConfirmSheet sheet(fleetWindow.selectedTab()->id,
                                *model.windows().windowWithID(fleetWindow.id()), model);
    ASSERT_EQ(sheet.rows().size(), 1u);
    EXPECT_FALSE(sheet.rows().front().contains(QStringLiteral("127.0.0.1")))
        << sheet.rows().front().toStdString();

    // Once the profile is valid again, a restart connects and the names come back.
    lab.user = "root";
    model.state().setManualHosts({lab});
    for (const PaneID& pane : {restored, fleet}) {
        model.panes().restartSession(pane);
        ASSERT_TRUE(waitUntil([&] { return !model.panes().awaitsSSHConfig(pane); }));
        EXPECT_FALSE(model.panes().runsFallbackShell(pane));
    }
    EXPECT_EQ(model.paneTitle(restored), "lab");
    EXPECT_EQ(model.paneTitle(fleet), "127.0.0.1");
    EXPECT_EQ(model.paneRole(fleet), "host");
}

} // namespace
} // namespace ravlen::testing
