// An ssh pane whose profile is refused runs a local shell in its place. Nothing may present that shell as
// connected to the host, while a pane whose profile is valid stays remote; a restart tries the profile
// again, and a saved layout keeps the ssh pane as it was.

#include "AppCore/AssistantModel.h"
#include "DesignSystem/AccentEngine.h"
#include "Views/Panes/PaneTexts.h"
#include "Views/Sheets/BroadcastConfirmSheet.h"
#include "common/AppTestSupport.h"
#include "common/LoopbackSshd.h"
#include "common/SessionTestSupport.h"

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* refusedNote =
    "The SSH profile \u201Cr&d-box\u201D is not valid. The host value contains "
    "characters that are not allowed. A local shell was opened instead.";

class RefusedSshProfile : public ::testing::Test, public ModelFixture {
protected:
    // OpenSSH itself refuses the name "r&d-box"; "lab" is a saved host on 127.0.0.1 at a port where
    // nothing listens, so no name is ever looked up and no server answers.
    AppModel& readyModel() {
        writeFile(home() / ".ssh" / "config", "Host r&d-box\n    HostName 127.0.0.1\n");
        AppModel& app = makeModel();
        EXPECT_TRUE(waitUntil([&] { return app.state().hasReadSSHConfig(); }));
        AppSettings settings = app.state().settings();
        settings.startupDirectory = home().string(); // so a local shell's title is "~"
        settings.dynamicAccent = true;
        settings.notifyOnLongCommand = true; // and the application is in the background
        app.state().setSettings(settings);
        lab.id = Uuid::random();
        lab.label = "lab";
        lab.host = "127.0.0.1";
        lab.port = test::freeLoopbackPort();
        app.state().setManualHosts({lab});
        return app;
    }

    // The pane's session started, with its shell at a prompt.
    TerminalSession& startedShell(AppModel& app, const PaneID& pane) {
        app.panes().startIfNeeded(pane);
        TerminalSession& session = *app.panes().session(pane);
        // A pane just opened on a host may wait for the SSH configuration before it starts.
        EXPECT_TRUE(waitUntil([&] { return session.status().isRunning(); }));
        session.send("echo ready-$((6*7))\r");
        EXPECT_TRUE(waitUntil([&] { return contains(session.bufferText(), "ready-42"); }))
            << session.bufferText();
        return session;
    }

    std::optional<std::string> noteOf(const PaneID& pane) const {
        const auto& notes = model->panes().paneNotes();
        const auto found = notes.find(pane);
        return found == notes.end() ? std::nullopt : std::optional(found->second);
    }

    SSHHostProfile lab;
};

TEST_F(RefusedSshProfile, NothingPresentsTheLocalShellAsTheHostWhileAValidProfileStaysRemote) {
    AppModel& model = readyModel();
    const std::optional<SSHHostProfile> refused = model.state().hostProfile("r&d-box");
    ASSERT_TRUE(refused) << "the configuration's host is listed";
    AIProviderConfig provider = AIProviderConfig::make("P1", AIProviderKind::openAICompatible, std::nullopt,
                                                       *Url::parse("http://127.0.0.1:9/v1"), "model-x");
    model.state().setProviders({provider});
    WindowState& window = *model.windows().openWindow(std::vector<TabModel>{shellTab()});

    // Connect, as the hosts panel and the palette do.
    model.openSSH(*refused, window, false);
    const PaneID fallback = *window.focusedPane();
    EXPECT_TRUE(model.panes().runsFallbackShell(fallback));
    EXPECT_EQ(model.tabTitle(*window.selectedTab()), "~") << "the tab's title, and so the window's";
    model.openSSH(lab, window, true);
    const PaneID remote = *window.focusedPane();
    // The valid pane runs a stand-in for its connection, so no server is needed.
    model.panes().session(remote)->setRequest(LaunchRequest::program("/bin/cat", {}));
    model.panes().startIfNeeded(remote);
    TerminalSession& shell = startedShell(model, fallback);
    ASSERT_TRUE(model.panes().session(remote)->status().isRunning());

    const RGBColor windowAccent = model.accent(std::nullopt);
    struct Case {
        const char* name;
        PaneID pane;
        std::optional<std::string> host; // as every reader presents it
        const char* title;
        const char* kindSymbol;
        std::optional<std::string> note;
    };
    const Case cases[] = {{"refused profile", fallback, std::nullopt, "~", "terminal", refusedNote},
                          {"valid profile", remote, "127.0.0.1", "lab", "network", std::nullopt}};
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        const PaneID pane = item.pane;
        EXPECT_EQ(model.remoteHost(pane), item.host);
        EXPECT_EQ(model.panes().runningSSHHost(pane), item.host) << "an open session to the host";
        EXPECT_EQ(model.paneTitle(pane), item.title);
        EXPECT_EQ(PaneTexts::kindSymbol(model, pane), item.kindSymbol);
        EXPECT_EQ(model.accent(pane),
                  item.host ? AccentEngine::accent(*item.host, model.state().theme()) : windowAccent);
        if (item.host)
            EXPECT_NE(model.accent(pane), windowAccent);

        model.requestRun("rm -rf build", pane, "assistant", "Run Command");
        ASSERT_TRUE(window.sheet());
        EXPECT_EQ(std::get<SheetKind::CommandConfirm>(window.sheet()->value).confirmation.proposal.host,
                  item.host);
        model.dismissSheet(window);

        AssistantModel& assistant = model.assistant(window);
        assistant.setQuestion("what is here?");
        assistant.makePreview(pane);
        ASSERT_TRUE(assistant.preview()) << assistant.error().value_or("");
        EXPECT_EQ(contains(assistant.preview()->payloadText, "\nHost: "), item.host.has_value())
            << assistant.preview()->payloadText;
        EXPECT_FALSE(contains(assistant.preview()->payloadText, "r&d-box"));

        EXPECT_EQ(noteOf(pane), item.note);
    }

    BroadcastConfirmSheet sheet(window.selectedTab()->id, window, model);
    EXPECT_EQ(sheet.rows(),
              (std::vector<QString>{QStringLiteral("~"), QStringLiteral("lab \u2014 127.0.0.1")}));

    // The shell reports a title and a local directory and is sampled: it stays local and keeps its note.
    shell.send("printf '\\033]0;editor\\007\\033]7;file://localhost%s\\007' \"$PWD\"\r");
    ASSERT_TRUE(waitUntil([&] { return shell.reportedTitle() == "editor"; }));
    for (int sample = 0; sample < 3; ++sample)
        model.panes().sampleSessions();
    EXPECT_EQ(model.remoteHost(fallback), std::nullopt);
    EXPECT_EQ(model.tabTitle(*window.selectedTab()), "lab") << "the focused pane's";
    EXPECT_EQ(model.paneTitle(fallback), "editor");
    EXPECT_EQ(noteOf(fallback), refusedNote);

    // It ends as a local shell does: no connection report, no notification, the note unchanged.
    const auto tick = model.panes().tick();
    shell.send("exit\r");
    ASSERT_TRUE(waitUntil([&] { return model.panes().tick() > tick && !shell.status().isRunning(); }));
    EXPECT_EQ(noteOf(fallback), refusedNote);
    EXPECT_TRUE(notifier->posted.empty());
    EXPECT_EQ(model.remoteHost(fallback), std::nullopt);
}

// "lab" is refused while its user starts with a dash, then accepted once the user is fixed.
TEST_F(RefusedSshProfile, ARestartTriesTheProfileAgainAndAValidOneIsRemoteAgain) {
    AppModel& model = readyModel();
    SSHHostProfile broken = lab;
    broken.user = "-oProxyCommand=touch";
    model.state().setManualHosts({broken});
    WindowState& window = *model.windows().openWindow(std::vector<TabModel>{tabOf(SessionKind::ssh("lab"))});
    const PaneID pane = firstPane(window);
    const std::string brokenNote =
        "The SSH profile \u201Clab\u201D is not valid. The user value must not start "
        "with \u201C-\u201D. A local shell was opened instead.";

    struct Step {
        const char* name;
        std::optional<std::string> user;
        std::optional<std::string> host; // presented after the restart
    };
    const Step steps[] = {{"still refused", broken.user, std::nullopt},
                          {"fixed", "me", "lab"},
                          {"refused again", broken.user, std::nullopt}};
    TerminalSession& session = startedShell(model, pane);
    EXPECT_EQ(model.remoteHost(pane), std::nullopt);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        SSHHostProfile profile = lab;
        profile.user = step.user;
        model.state().setManualHosts({profile});
        const auto tick = model.panes().tick();
        model.panes().restartSession(pane);
        // The SSH configuration is read again before the profile is worked out.
        ASSERT_TRUE(waitUntil([&] { return !model.panes().awaitsSSHConfig(pane); }));
        EXPECT_EQ(model.remoteHost(pane), step.host);
        EXPECT_EQ(model.paneTitle(pane) == "lab", step.host.has_value());
        EXPECT_EQ(model.panes().runsFallbackShell(pane), !step.host);
        const bool runsSsh = std::holds_alternative<LaunchRequest::Program>(session.request().kind);
        EXPECT_EQ(runsSsh, step.host.has_value());
        if (step.host) {
            EXPECT_GT(model.panes().tick(), tick) << "what shows the host is told";
            EXPECT_EQ(noteOf(pane), std::nullopt);
            // Nothing listens there: the connection ends and says why, as an ssh pane's does.
            ASSERT_TRUE(waitUntil([&] { return !session.status().isRunning(); }, 10s));
            ASSERT_TRUE(waitUntil([&] { return noteOf(pane).has_value(); }));
            EXPECT_TRUE(noteOf(pane)->starts_with("lab: ")) << *noteOf(pane);
        } else {
            EXPECT_EQ(noteOf(pane), brokenNote);
            EXPECT_TRUE(session.status().isRunning());
        }
    }
}

TEST_F(RefusedSshProfile, ASavedLayoutKeepsTheSshPaneWhichOpensAsALocalShellAgain) {
    AppModel& model = readyModel();
    WindowState& window = *model.windows().openWindow(std::vector<TabModel>{shellTab()});
    const SSHHostProfile refused = *model.state().hostProfile("r&d-box");
    model.openSSH(refused, window, false);
    const PaneDescriptor saved = window.selectedTab()->panes.front();
    EXPECT_EQ(saved.kind, SessionKind::ssh("r&d-box", refused.id));
    EXPECT_EQ(saved.customTitle, std::nullopt) << "the profile's name is no title for a local shell";

    model.windows().saveLastSession();
    const std::optional<WorkspaceSnapshot> stored = model.state().loadLastSession();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->windows.size(), 1u);
    ASSERT_EQ(stored->windows[0].tabs.size(), 2u);
    const PaneDescriptor& restoredDescriptor = stored->windows[0].tabs[1].panes.front();
    EXPECT_EQ(restoredDescriptor.kind, saved.kind);
    EXPECT_EQ(restoredDescriptor.customTitle, saved.customTitle);
    EXPECT_EQ(restoredDescriptor.workingDirectory, saved.workingDirectory);

    const std::vector<WindowState*> reopened = model.windows().openWorkspace(*stored, false);
    ASSERT_EQ(reopened.size(), 1u);
    const PaneID restored = firstPane(*reopened[0], 1);
    ASSERT_NE(restored, saved.id);
    EXPECT_TRUE(model.panes().runsFallbackShell(restored));
    EXPECT_EQ(model.remoteHost(restored), std::nullopt);
    EXPECT_NE(model.tabTitle(reopened[0]->tabs()[1]), "r&d-box");
    EXPECT_EQ(noteOf(restored), refusedNote);
}

// The configuration gains the host "r&d-box", which OpenSSH refuses, after the pane on the saved host of that
// name connected: the next restart reads the file again and works the profile out from what it says now,
// without the hosts panel's refresh. (The saved host's address has a port where nothing listens.)
TEST_F(RefusedSshProfile, ARestartWorksTheProfileOutFromTheConfigurationAsItIsNow) {
    writeFile(home() / ".ssh" / "config", "Host other\n    HostName 127.0.0.1\n");
    AppModel& app = makeModel();
    ASSERT_TRUE(waitUntil([&] { return app.state().hasReadSSHConfig(); }));
    lab.id = Uuid::random();
    lab.label = "r&d-box";
    lab.host = "127.0.0.1";
    lab.port = test::freeLoopbackPort();
    app.state().setManualHosts({lab});
    WindowState& window =
        *app.windows().openWindow(std::vector<TabModel>{tabOf(SessionKind::ssh("r&d-box"))});
    const PaneID pane = firstPane(window);
    EXPECT_FALSE(app.panes().runsFallbackShell(pane));
    EXPECT_EQ(app.remoteHost(pane), "r&d-box");

    writeFile(home() / ".ssh" / "config", "Host r&d-box\n    HostName 127.0.0.1\n");
    app.panes().restartSession(pane);
    ASSERT_TRUE(waitUntil([&] { return !app.panes().awaitsSSHConfig(pane); }));
    EXPECT_TRUE(app.panes().runsFallbackShell(pane))
        << "the configuration's host comes first, and is refused";
    EXPECT_EQ(noteOf(pane), refusedNote);
    EXPECT_EQ(app.remoteHost(pane), std::nullopt);
}

} // namespace
} // namespace ravlen::testing
