/*
 * Checks how a pane's kind, its saved SSH profile and the settings decide which session it gets,
 * and what is left of that session once the pane is discarded. Each test makes its own model
 * through the fixture. Some stop at the launch request or at a session that is created but not
 * started; the start-up command test runs real shells and reads their effects back from files in
 * the fixture's folder. Creating and starting are separate steps: ensureSession does the first,
 * startIfNeeded the second.
 */
#include "Views/Panes/RavTerminalView.h"
#include "common/AppTestSupport.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace ravlen::testing {
namespace {

class SessionWiring : public ::testing::Test, public ModelFixture {};

// A file that does not exist yet reads as empty, so a wait can poll it before the shell has
// created it.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST_F(SessionWiring, EnsuringTwiceGivesTheSameSessionAndMapsItsView) {
    AppModel& model = makeModel();
    const TabModel tab = shellTab();
    TerminalSession* first = model.panes().ensureSession(tab.panes.front());
    // The second call has to find the session of the first by its pane: a second session would
    // leave two shells behind one pane.
    TerminalSession* second = model.panes().ensureSession(tab.panes.front());
    EXPECT_EQ(first, second);
    EXPECT_EQ(model.panes().sessions().size(), 1u);
    EXPECT_EQ(model.panes().paneForView(&RavTerminalView::of(*first)), tab.panes.front().id);
    EXPECT_EQ(first->status().kind, SessionStatus::Kind::notStarted);
}

TEST_F(SessionWiring, SshPanesFindTheirProfileByHostOrLabel) {
    AppModel& model = makeModel();
    SSHHostProfile saved;
    saved.id = Uuid::random();
    saved.label = "work";
    saved.host = "work.example.com";
    saved.user = "me";
    model.state().setManualHosts({saved});

    struct Case {
        const char* alias;
        const char* destination; // what ssh is asked to reach
    };
    // The saved host is found by its label or by its host name, and both lead to the same address.
    // An alias that matches neither goes to ssh as it stands.
    const Case cases[] = {
        {"work", "work.example.com"}, {"work.example.com", "work.example.com"}, {"elsewhere", "elsewhere"}};
    for (const Case& item : cases) {
        const auto plan = model.panes().launchRequest(SessionKind::ssh(item.alias));
        EXPECT_FALSE(plan.problem) << item.alias;
        const auto* program = std::get_if<LaunchRequest::Program>(&plan.request.kind);
        ASSERT_TRUE(program) << item.alias;
        EXPECT_EQ(program->executable, "/usr/bin/ssh");
        ASSERT_FALSE(program->arguments.empty());
        EXPECT_EQ(program->arguments.back(), item.destination) << item.alias;
        // The user comes from the saved profile, so "me" is among the arguments for the first two
        // cases and absent for "elsewhere".
        const bool hasUser =
            std::find(program->arguments.begin(), program->arguments.end(), "me") != program->arguments.end();
        EXPECT_EQ(hasUser, std::string(item.destination) != "elsewhere") << item.alias;
    }
}

TEST_F(SessionWiring, ARefusedProfileOpensALocalShellWithANote) {
    AppModel& model = makeModel();
    // Read first: until then a pane on a saved host's name waits for the configuration.
    ASSERT_TRUE(waitUntil([&] { return model.state().hasReadSSHConfig(); }));
    SSHHostProfile bad;
    bad.id = Uuid::random();
    bad.label = bad.host = "bad";
    // A value starting with a dash has the form of an ssh option, so the profile is refused rather
    // than passed on to ssh.
    bad.user = "-oProxyCommand=touch";
    model.state().setManualHosts({bad});

    const TabModel tab = tabOf(SessionKind::ssh("bad"));
    // Listens before the session is created, so it sees the note that creation sets. The second
    // ensureSession below returns the existing session and must not announce the note again, which
    // keeps the count at 1.
    QSignalSpy notes(&model.panes(), &PaneSessions::paneNotesChanged);
    TerminalSession* session = model.panes().ensureSession(tab.panes.front());
    EXPECT_EQ(session->request(), LaunchRequest::shell("/bin/sh", false));
    EXPECT_EQ(
        model.panes().paneNotes().at(tab.panes.front().id),
        "The SSH profile \u201Cbad\u201D is not valid. The user value must not start with \u201C-\u201D. "
        "A local shell was opened instead.");
    model.panes().ensureSession(tab.panes.front());
    EXPECT_EQ(notes.count(), 1);
}

TEST_F(SessionWiring, TheStartUpCommandGoesToLocalShellsOnly) {
    AppModel& model = makeModel();
    const std::filesystem::path folder(this->folder.path());
    AppSettings settings = model.state().settings();
    // Appends, so the file counts the runs: one run leaves "ok\n", a second would make it
    // "ok\nok\n".
    settings.startupCommand = "echo ok >> " + (folder / "f").string();
    model.state().setSettings(settings);

    // The command pane runs a shell as well, so a start-up command sent to it by mistake would
    // really run and add a second line to the file.
    WindowState* window = model.windows().openWindow(
        std::vector<TabModel>{shellTab(), tabOf(SessionKind::command("exec /bin/sh"))});
    const PaneID local = firstPane(*window, 0);
    const PaneID command = firstPane(*window, 1);
    model.panes().startIfNeeded(local);
    model.panes().startIfNeeded(command);
    ASSERT_TRUE(model.panes().session(command)->status().isRunning());
    // Anything the command pane had been sent would run before this marker.
    model.panes().session(command)->send("echo done > " + (folder / "marker").string() + "\r");
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(folder / "marker"); }));
    // The two shells run independently, so the command pane's marker says nothing about the local
    // one, which needs a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return readFile(folder / "f") == "ok\n"; })) << readFile(folder / "f");

    // Starting again does nothing: the session is no longer waiting to start.
    model.panes().startIfNeeded(local);
    // The shell runs its input in order: once this file exists, a start-up command sent by the
    // second start would already have added its line.
    model.panes().session(local)->send("echo end > " + (folder / "end").string() + "\r");
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(folder / "end"); }));
    EXPECT_EQ(readFile(folder / "f"), "ok\n");
}

TEST_F(SessionWiring, DiscardingForgetsTheSessionNoteAndBadgeEvenWithoutASession) {
    AppModel& model = makeModel();
    const TabModel tab = shellTab();
    const PaneID pane = tab.panes.front().id;
    TerminalSession* session = model.panes().ensureSession(tab.panes.front());
    // Taken while the session exists, since the pane no longer leads to it after discarding. From
    // then on the test uses it only as a key to look up.
    const QObject* view = &RavTerminalView::of(*session);
    model.panes().setPaneNote(pane, "note");
    model.panes().setCompletions({{pane, CommandCompletion{Uuid::random(), "make", 3}}});
    model.panes().discardSession(pane);
    EXPECT_EQ(model.panes().session(pane), nullptr);
    EXPECT_EQ(model.panes().paneForView(view), std::nullopt);
    EXPECT_TRUE(model.panes().paneNotes().empty());
    EXPECT_TRUE(model.panes().completions().empty());

    // This pane never had a session, only a note and a badge. Discarding must still clear both
    // instead of stopping when it finds no session.
    const PaneID never = PaneID::random();
    model.panes().setPaneNote(never, "note");
    model.panes().setCompletions({{never, CommandCompletion{Uuid::random(), "make", 3}}});
    model.panes().discardSession(never);
    EXPECT_TRUE(model.panes().paneNotes().empty());
    EXPECT_TRUE(model.panes().completions().empty());

    // A discarded pane gets a new session when asked again.
    EXPECT_NE(model.panes().ensureSession(tab.panes.front()), nullptr);
}

TEST_F(SessionWiring, TheRemoteHostIsTheSshAliasElseWhatTheShellReported) {
    AppModel& model = makeModel();
    WindowState* window =
        model.windows().openWindow(std::vector<TabModel>{tabOf(SessionKind::ssh("db")), shellTab()});
    // No saved host is called "db", so the alias itself is the answer. The local shell has
    // reported no host, and an unknown pane gives an empty result rather than a failure.
    EXPECT_EQ(model.remoteHost(firstPane(*window, 0)), "db");
    EXPECT_EQ(model.remoteHost(firstPane(*window, 1)), std::nullopt);
    EXPECT_EQ(model.remoteHost(PaneID::random()), std::nullopt);
}

} // namespace
} // namespace ravlen::testing
