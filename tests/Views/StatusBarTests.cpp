// The status bar of real windows on the offscreen platform, with a real model, real shells, a real git
// repository and, where this machine can run one, a real sshd on 127.0.0.1.

#include "WindowTestSupport.h"

#include "Views/Kit/PlainText.h"
#include "Views/Panes/RavTerminalView.h"
#include "Views/StatusBar/StatusBarView.h"
#include "Views/StatusBar/StatusItemView.h"
#include "common/GitTestRepository.h"
#include "common/LoopbackSshd.h"
#include "common/SessionTestSupport.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::firstPane;
using testing::shellTab;
using testing::tabOf;
using testing::waitUntil;
using testing::WindowFixture;

StatusBarView& barOf(WindowState& state) {
    return dynamic_cast<StatusBarView&>(*WindowFixture::rootOf(state).statusBar());
}

std::vector<std::string> shownTexts(const StatusBarView& bar) {
    std::vector<std::string> texts;
    for (const StatusItemView* item : bar.shownItems())
        texts.push_back(item->item().text);
    return texts;
}

// The texts without the terminal's columns×rows.
std::vector<std::string> withoutSize(std::vector<std::string> texts) {
    std::erase_if(texts, [](const std::string& text) { return text.find("\u00D7") != std::string::npos; });
    return texts;
}

std::string textOf(const StatusBarView& bar, const std::string& help) {
    const StatusItemView* item = bar.shownItem(help);
    return item ? item->item().text : "(none)";
}

std::string canonicalText(const std::filesystem::path& path) {
    return std::filesystem::canonical(path).string();
}

// The lines that begin with our prompt.
int promptCount(const TerminalSession& session) {
    return testing::occurrences("\n" + session.bufferText(), "\nrv>");
}

// A local shell of the window's first pane in a standard 80 x 24 terminal, started, at its prompt,
// sampled once.
TerminalSession& startShell(WindowFixture& fixture, WindowState& state) {
    const PaneID pane = firstPane(state);
    TerminalSession& session = *fixture.model->panes().session(pane);
    RavTerminalView::of(session).resize(RavTerminalView::of(session).sizeForGrid(80, 24));
    RavTerminalView::of(session).show();
    fixture.model->panes().startIfNeeded(pane);
    EXPECT_TRUE(waitUntil([&] { return session.status().isRunning() && !session.bufferText().empty(); }))
        << "the shell never printed its prompt";
    // A prompt of our own, whoever runs the tests.
    session.insertCommand("PS1='rv> '", true);
    EXPECT_TRUE(waitUntil([&] { return promptCount(session) == 1; })) << session.bufferText();
    fixture.model->panes().sampleSessions();
    return session;
}

// Samples until `condition` holds: the job's process group shows up in /proc a moment after the command.
bool sampleUntil(WindowFixture& fixture, const std::function<bool()>& condition) {
    return waitUntil([&] {
        fixture.model->panes().sampleSessions();
        return condition();
    });
}

TEST(StatusBar, ALocalShellInAWorkTreeShowsHostDirectoryGitProgramEncodingAndSize) {
    test::GitTestRepository repository("project-with-a-name-long-enough-to-be-shortened-in-a-narrow-window");
    repository.write("tracked.txt", "one\n");
    repository.commit("first");
    repository.pushToNewUpstream();
    repository.write("second.txt", "2\n");
    repository.commit("second");
    repository.write("third.txt", "3\n");
    repository.commit("third");
    // Three entries: a changed tracked file, a staged new file and an untracked one.
    repository.write("tracked.txt", "two\n");
    repository.write("staged.txt", "s\n");
    repository.git({"add", "staged.txt"});
    repository.write("untracked.txt", "u\n");

    WindowFixture fixture;
    fixture.environment.homeFolder = canonicalText(repository.folder().path());
    fixture.makeModel();
    WindowState& state = fixture.open(std::vector<TabModel>{shellTab(canonicalText(repository.root()))});
    TerminalSession& session = startShell(fixture, state);
    StatusBarView& bar = barOf(state);
    bar.syncNow(); // asks git for the first time
    ASSERT_TRUE(waitUntil([&] { return bar.shownItem("Git branch") != nullptr; }));

    const std::string directory = "~/" + repository.root().filename().string();
    EXPECT_EQ(shownTexts(bar), (std::vector<std::string>{"local", directory, "main \u21912 \u25CF3", "sh",
                                                         "UTF-8", "80\u00D724"}));
    EXPECT_EQ(textOf(bar, "Foreground program"), "sh");
    const WindowColours palette = WindowFixture::rootOf(state).currentPalette();
    for (const StatusItemView* item : bar.shownItems()) {
        SCOPED_TRACE(item->item().help);
        EXPECT_EQ(item->colour(), palette.secondaryText());
        EXPECT_EQ(item->toolTip(), PlainText::toolTip(QString::fromStdString(item->item().help)));
        EXPECT_EQ(item->accessibleName(),
                  QString::fromStdString(item->item().help + ": " + item->item().text));
        EXPECT_EQ(item->height(), bar.height());
    }
    // Left group from the left edge, right group at the right edge, in order.
    const auto items = bar.shownItems();
    EXPECT_EQ(items.front()->x(), StatusBarView::horizontalPadding);
    EXPECT_EQ(items.back()->geometry().right() + 1, bar.width() - StatusBarView::horizontalPadding);
    for (std::size_t index = 1; index < items.size(); ++index)
        EXPECT_LT(items[index - 1]->geometry().right(), items[index]->x()) << index;

    // The terminal's size follows the session without waiting for a tick.
    RavTerminalView::of(session).resize(RavTerminalView::of(session).sizeForGrid(132, 43));
    EXPECT_TRUE(
        waitUntil([&] { return textOf(bar, "Terminal size (columns \u00D7 rows)") == "132\u00D743"; }, 2s));

    // A narrow window shortens the long directory in the middle; the short items keep their text.
    WindowFixture::windowOf(state).resize(480, 400);
    ASSERT_TRUE(waitUntil([&] { return bar.width() == 480; }));
    const QString shown = bar.shownItem("Working directory")->shownText();
    EXPECT_NE(shown.toStdString(), directory);
    EXPECT_TRUE(shown.startsWith("~/") && shown.contains(QChar(0x2026)) && shown.endsWith("window"))
        << shown.toStdString();
    for (const char* help : {"Encoding", "Terminal size (columns \u00D7 rows)", "Local session"})
        EXPECT_EQ(bar.shownItem(help)->shownText().toStdString(), textOf(bar, help)) << help;

    EXPECT_EQ(bar.height(), 24);
}

TEST(StatusBar, ARunningJobShowsItsTimeLoadAndMemoryAndItsEndTheCompletion) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    TerminalSession& session = startShell(fixture, state);
    const PaneID pane = firstPane(state);
    StatusBarView& bar = barOf(state);
    AppModel& model = *fixture.model;
    // The badge a finished job leaves, as the model records it.
    QObject::connect(&session, &TerminalSession::foregroundJobEnded,
                     [&](const std::string& name, double seconds) {
                         if (model.panes().completions().count(pane) == 0) {
                             auto completions = model.panes().completions();
                             completions[pane] = CommandCompletion{Uuid::random(), name, seconds};
                             model.panes().setCompletions(std::move(completions));
                         }
                     });

    session.insertCommand("sleep 30", true);
    ASSERT_TRUE(sampleUntil(fixture, [&] {
        return session.hasForegroundJob() &&
               session.foregroundProcessName() == std::optional<std::string>("sleep");
    }));
    fixture.scheduler.advance(65s);
    model.panes().sampleSessions();
    bar.syncNow();
    const WindowColours palette = WindowFixture::rootOf(state).currentPalette();
    EXPECT_EQ(textOf(bar, "Running task"), "sleep \u00B7 1m 5s");
    EXPECT_EQ(bar.shownItem("Running task")->colour(), palette.accent());
    const QRegularExpression loadAndMemory(
        QString::fromUtf8("^\\d+% \u00B7 (\\d+ bytes|\\d+ KB|\\d+(\\.\\d)? MB)$"));
    EXPECT_TRUE(loadAndMemory.match(QString::fromStdString(textOf(bar, "CPU and memory of the running task")))
                    .hasMatch())
        << textOf(bar, "CPU and memory of the running task");
    EXPECT_EQ(bar.shownItem("Foreground program"), nullptr);
    EXPECT_EQ(bar.shownItem("Last command"), nullptr);

    // Interrupted; sampled once the shell has its prompt back, so no sample falls between the job's end
    // and the shell taking the terminal back.
    const int promptsBefore = promptCount(session);
    session.send("\x03");
    ASSERT_TRUE(waitUntil([&] { return promptCount(session) > promptsBefore; })) << session.bufferText();
    ASSERT_TRUE(sampleUntil(fixture, [&] { return !session.hasForegroundJob(); }));
    bar.syncNow();
    EXPECT_EQ(textOf(bar, "Last command"), "sleep ended \u00B7 1m 5s");
    const StatusItemView* capsule = bar.shownItem("Last command");
    ASSERT_NE(capsule, nullptr);
    EXPECT_TRUE(capsule->isCapsule() && capsule->isVisible());
    EXPECT_EQ(capsule->colour(), palette.accent());
    EXPECT_EQ(bar.shownItem("Running task"), nullptr);
    EXPECT_EQ(bar.shownItem("CPU and memory of the running task"), nullptr);
    EXPECT_EQ(textOf(bar, "Foreground program"), "sh");
    // The capsule leads the right-hand group.
    EXPECT_EQ(shownTexts(bar).at(2), "sleep ended \u00B7 1m 5s");

    // The badge goes: the capsule fades out and leaves the list at once.
    model.panes().setCompletions({});
    bar.syncNow();
    EXPECT_EQ(bar.shownItem("Last command"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return !capsule->isVisible(); }, 2s));
}

TEST(StatusBar, TheCompletionCapsuleScalesAsItFadesInUnlessMotionIsReduced) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    startShell(fixture, state);
    const PaneID pane = firstPane(state);
    StatusBarView& bar = barOf(state);
    for (const MotionPreference motion : {MotionPreference::reduced, MotionPreference::system}) {
        AppSettings settings = fixture.model->state().settings();
        settings.motion = motion;
        fixture.model->state().setSettings(settings);
        // A new badge each round: a replaced one comes in again from nothing.
        fixture.model->panes().setCompletions({{pane, CommandCompletion{Uuid::random(), "make", 3}}});
        bar.syncNow();
        const StatusItemView* capsule = bar.shownItem("Last command");
        ASSERT_NE(capsule, nullptr);
        EXPECT_LT(capsule->presence(), 1.0);
        EXPECT_EQ(capsule->scales(), motion != MotionPreference::reduced);
        EXPECT_TRUE(waitUntil([&] { return capsule->presence() == 1.0; }, 2s));
    }
}

TEST(StatusBar, AnExitedSessionShowsItsStateInYellowAndNoProgram) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    TerminalSession& session = startShell(fixture, state);
    session.insertCommand("exit 3", true);
    ASSERT_TRUE(waitUntil([&] { return session.status().kind == SessionStatus::Kind::exited; }));
    StatusBarView& bar = barOf(state);
    ASSERT_TRUE(waitUntil([&] { return bar.shownItem("Process state") != nullptr; }, 2s));
    EXPECT_EQ(textOf(bar, "Process state"), "Exited (3)");
    const WindowColours palette = WindowFixture::rootOf(state).currentPalette();
    EXPECT_EQ(bar.shownItem("Process state")->colour(), palette.ansi(palette.theme.isDark ? 11 : 3));
    EXPECT_EQ(bar.shownItem("Foreground program"), nullptr);
    EXPECT_EQ(shownTexts(bar).back(), "80\u00D724");
}

TEST(StatusBar, WithoutASessionTheBarIsBlankAtItsFullHeight) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    startShell(fixture, state);
    StatusBarView& bar = barOf(state);
    ASSERT_FALSE(bar.shownItems().empty());
    fixture.model->panes().discardSession(firstPane(state));
    ASSERT_TRUE(waitUntil([&] { return bar.shownItems().empty(); }, 2s));
    EXPECT_TRUE(bar.content().blank);
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.height(), 24);
    const WindowRootView& root = WindowFixture::rootOf(state);
    EXPECT_EQ(bar.geometry().bottom(), root.height() - 1);
    for (const QObject* child : bar.children()) {
        if (const auto* item = qobject_cast<const QWidget*>(child))
            EXPECT_FALSE(item->isVisible());
    }
}

TEST(StatusBar, DensityChangesTheHeightAndNotTheContent) {
    WindowFixture fixture;
    WindowState& state = fixture.open();
    startShell(fixture, state);
    StatusBarView& bar = barOf(state);
    bar.syncNow();
    const std::vector<std::string> compact = shownTexts(bar);
    const std::vector<const StatusItemView*> widgets = bar.shownItems();
    EXPECT_EQ(bar.height(), 24);

    for (const auto [density, barHeight] :
         {std::pair{ChromeDensity::expanded, 28}, {ChromeDensity::compact, 24}}) {
        const int height = barHeight; // clang 14 lambdas cannot capture a structured binding
        AppSettings settings = fixture.model->state().settings();
        settings.density = density;
        fixture.model->state().setSettings(settings);
        ASSERT_TRUE(waitUntil([&] { return bar.height() == height; }, 2s)) << height;
        WindowFixture::rootOf(state).syncNow();
        EXPECT_EQ(bar.geometry().bottom(), WindowFixture::rootOf(state).height() - 1);
        // The terminal's size may follow the canvas's new height; every other item stays.
        EXPECT_EQ(withoutSize(shownTexts(bar)), withoutSize(compact));
        EXPECT_EQ(bar.shownItems(), widgets); // the same widgets, updated in place
        for (const StatusItemView* item : bar.shownItems())
            EXPECT_EQ(item->height(), height);
    }
}

// "lab" is a saved host on 127.0.0.1 at a port where nothing listens; its user, which starts with a dash,
// is refused until it is fixed.
TEST(StatusBar, TheLocalShellOfARefusedSshProfileShowsAsLocalUntilTheProfileIsValid) {
    WindowFixture fixture;
    fixture.makeModel();
    AppModel& model = *fixture.model;
    ASSERT_TRUE(waitUntil([&] { return model.state().hasReadSSHConfig(); }));
    SSHHostProfile lab;
    lab.id = Uuid::random();
    lab.label = "lab";
    lab.host = "127.0.0.1";
    lab.port = test::freeLoopbackPort();
    lab.user = "-oProxyCommand=touch";
    model.state().setManualHosts({lab});
    WindowState& state = fixture.open(std::vector<TabModel>{tabOf(SessionKind::ssh("lab"))});
    const PaneID pane = firstPane(state);
    startShell(fixture, state);
    StatusBarView& bar = barOf(state);
    bar.syncNow();
    EXPECT_EQ(textOf(bar, "Local session"), "local");
    EXPECT_EQ(bar.shownItem("Remote host"), nullptr);
    EXPECT_NE(bar.shownItem("Working directory"), nullptr);
    const QString windowTitle = WindowFixture::windowOf(state).windowTitle();
    EXPECT_EQ(windowTitle, QString::fromStdString(model.paneTitle(pane)));
    EXPECT_NE(windowTitle, QStringLiteral("lab"));

    // Valid now: a restart connects, and the bar and the title follow by themselves.
    lab.user.reset();
    model.state().setManualHosts({lab});
    model.panes().restartSession(pane);
    EXPECT_TRUE(waitUntil([&] { return textOf(bar, "Remote host") == "lab"; })) << textOf(bar, "Remote host");
    EXPECT_EQ(bar.shownItem("Local session"), nullptr);
    EXPECT_TRUE(waitUntil([&] {
        return WindowFixture::windowOf(state).windowTitle() == QStringLiteral("lab");
    })) << WindowFixture::windowOf(state).windowTitle().toStdString();
}

TEST(StatusBar, AnSshPaneShowsItsHostInTheAccentAndNoLocalDirectory) {
    if (const std::string reason = test::LoopbackSshd::unavailableReason(); !reason.empty())
        GTEST_SKIP() << reason;
    test::LoopbackSshd sshd(RAVLEN_SSHD_FIXTURE);
    ASSERT_TRUE(sshd.listening()) << "sshd is not listening; see " << sshd.file("sshd.log");

    WindowFixture fixture;
    // The ssh pane waits in a background tab, unstarted, until its command line points at the test
    // server's client configuration (ssh takes ~ from the password database, not from HOME).
    WindowState& state = fixture.open(
        std::vector<TabModel>{tabOf(SessionKind::command("cat")), tabOf(SessionKind::ssh("loopback"))});
    const PaneID pane = state.tabs()[1].panes.front().id;
    TerminalSession& session = *fixture.model->panes().session(pane);
    ASSERT_FALSE(session.status().isRunning());
    session.setRequest(
        LaunchRequest::program("/usr/bin/ssh", {"-F", sshd.file("ssh_config"), "-tt", "loopback"}));
    fixture.model->selectTab(state.tabs()[1].id, state);
    fixture.model->panes().startIfNeeded(pane);
    session.send("echo linked-$((6*7))\r");
    ASSERT_TRUE(waitUntil([&] { return session.bufferText().find("linked-42") != std::string::npos; }, 20s))
        << session.bufferText();
    fixture.model->panes().sampleSessions();
    ASSERT_TRUE(session.workingDirectory().has_value()); // the local ssh process's, never shown

    StatusBarView& bar = barOf(state);
    bar.syncNow();
    EXPECT_EQ(textOf(bar, "Remote host"), "loopback");
    EXPECT_EQ(bar.shownItem("Remote host")->colour(), WindowFixture::rootOf(state).currentPalette().accent());
    EXPECT_EQ(bar.shownItem("Remote host")->colour(), toQColor(fixture.model->accent(pane)));
    EXPECT_EQ(bar.shownItem("Local session"), nullptr);
    EXPECT_EQ(bar.shownItem("Working directory"), nullptr);
    EXPECT_EQ(bar.shownItem("Git branch"), nullptr);
    EXPECT_EQ(textOf(bar, "Foreground program"), "ssh");
    session.send("exit\r");
    EXPECT_TRUE(waitUntil([&] { return !session.status().isRunning(); }, 10s));
}

} // namespace
} // namespace ravlen
