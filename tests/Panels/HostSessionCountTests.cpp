// What the hosts panel counts as an open session: a pane's running ssh connection, not the local shell a
// pane opened because the host's profile was refused.

#include "HostsPanelSupport.h"

#include "Panels/Hosts/HostSessions.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using testing::tabOf;
using testing::waitUntil;

TEST(HostSessionCount, AFallbackShellIsNoSessionToItsHostWhileARunningConnectionIs) {
    // OpenSSH refuses the name "r&d-box"; the pane to 127.0.0.1 runs a stand-in for its connection,
    // so no server is needed.
    testing::HostsPanelFixture fixture("Host r&d-box\n    HostName 127.0.0.1\n");
    AppModel& model = *fixture.window.model;
    WindowState& window = fixture.window.open(
        std::vector<TabModel>{tabOf(SessionKind::ssh("r&d-box")), tabOf(SessionKind::ssh("127.0.0.1"))});
    const PaneID refused = testing::firstPane(window, 0);
    const PaneID valid = testing::firstPane(window, 1);
    ASSERT_TRUE(model.panes().runsFallbackShell(refused));
    model.panes().session(valid)->setRequest(LaunchRequest::program("/bin/cat", {}));
    for (const PaneID& pane : {refused, valid})
        model.panes().startIfNeeded(pane);
    ASSERT_TRUE(waitUntil([&] {
        return model.panes().session(refused)->status().isRunning() &&
               model.panes().session(valid)->status().isRunning();
    }));

    struct Case {
        const char* alias;
        int open;
    };
    const Case cases[] = {{"r&d-box", 0}, {"127.0.0.1", 1}};
    for (const Case& item : cases) {
        SSHHostProfile host;
        host.host = item.alias;
        EXPECT_EQ(HostSessions::openCount(model.windows(), model.panes(), host), item.open) << item.alias;
    }
}

} // namespace
} // namespace ravlen
