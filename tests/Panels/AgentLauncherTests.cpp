// The agent launcher over stub tools in temporary folders: what it lists and in what order, the panes it
// opens (the stub really runs there, from a folder whose name holds a space and a "$"), the command
// center's three tools, and the lookup's one-minute cache.

#include "AssistantPanelSupport.h"

#include "AppCore/ToolLocator.h"
#include "Support/ShellEscaping.h"
#include "TerminalCore/ManualScheduler.h"
#include "Views/Kit/ElidedLabel.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::AssistantPanelFixture;
using testing::contains;
using testing::waitUntil;
namespace fs = std::filesystem;

// Stub tools that print who they are and stay; only files under the test's folder count as tools, so the
// machine's own installs never answer.
struct StubTools {
    explicit StubTools(const fs::path& root) : root(root) {}

    // Each stub prints a marker such as STUB-codex-RAN and then turns into a sleep, so its session
    // stays alive for 30 seconds while a test reads the terminal.
    fs::path install(const fs::path& folder, const std::string& name) const {
        fs::create_directories(folder);
        const fs::path file = folder / name;
        // The stream is a temporary, closed at the end of this statement. The script is therefore
        // complete and no longer open for writing before anything tries to run it.
        std::ofstream(file) << "#!/bin/sh\necho STUB-" << name << "-RAN\nexec sleep 30\n";
        fs::permissions(file, fs::perms::owner_all);
        return file;
    }

    // The three functions give the PATH, the home folder and the answer to "is this a tool?". The
    // path and the home folder are copied into them, but the last one holds this object, so the
    // StubTools must stay in place for as long as the locator does.
    ToolLocator::Sources sources(std::string path) {
        return {[path] { return std::optional(path); }, [home = (root / "home").string()] { return home; },
                [this](const std::string& file) {
                    // Counted before the folder test, so a check on a file outside the root counts
                    // too, and a repeated lookup can't go unnoticed.
                    ++checks;
                    // rfind from position 0 can only match at the start, so this is a prefix test.
                    // A file such as /usr/bin/claude fails it and is never looked at on disk.
                    return file.rfind(root.string(), 0) == 0 && AgentCLICatalog::isExecutableFile(file);
                }};
    }

    fs::path root;
    int checks = 0;
};

// The order of the members matters. The stubs take their root from the window's folder, so the
// fixture comes first. The panel is declared last and so destroyed first, while the locator, the
// scheduler and the model it was given still exist.
struct LauncherFixture {
    explicit LauncherFixture(bool withTools = true) : stubs(fixture.window.folder.path()) {
        const fs::path root = fixture.window.folder.path();
        // The dollar sign is part of the folder's name. A shell given this path unescaped would
        // split it at the space and put the home folder in place of "$HOME".
        spaced = root / "my tools $HOME";
        if (withTools) {
            stubs.install(spaced, "claude");
            stubs.install(spaced, "codex");
            stubs.install(root / "bin", "gemini");
            stubs.install(root / "bin", "aider");
            stubs.install(root / "home" / ".local" / "bin", "claude"); // an install folder after PATH
        }
        // Built only now, once the stub files are in place. The spaced folder stands first on the
        // PATH and "bin" second.
        tools.emplace(scheduler, stubs.sources(spaced.string() + ":" + (root / "bin").string()));
        fixture.model().panes().startIfNeeded(testing::firstPane(*fixture.state));
        // The panel's body shows its launcher in this mode only.
        fixture.assistant().setMode(AIMode::agentWorkspace);
    }

    // Makes the panel on the first call and syncs it on each one, so a test that changed the model
    // sees the change in the widgets it gets back.
    AssistantPanelView* panel() {
        if (!panel_) {
            // The factory's panel uses the process's shared lookup; this one uses the test's.
            panel_ = std::make_unique<AssistantPanelView>(*fixture.state, fixture.model(), *tools);
            panel_->resize(360, 800);
            panel_->show();
        }
        panel_->syncNow();
        return panel_.get();
    }

    AgentLauncherView& launcher() { return *panel()->body()->launcher(); }

    // Takes the full path rather than the shown text, because the label may have shortened it to
    // fit the panel's width.
    std::vector<std::string> names() {
        std::vector<std::string> shown;
        for (const AgentLauncherView::Row& row : launcher().rows())
            shown.push_back(row.name->text().toStdString() + " " + row.path->fullText().toStdString());
        return shown;
    }

    AssistantPanelFixture fixture;
    ManualScheduler scheduler;
    StubTools stubs;
    std::optional<ToolLocator> tools;
    fs::path spaced;
    std::unique_ptr<AssistantPanelView> panel_;
};

// Five stubs make four rows: claude is installed twice, and the copy under home/.local/bin gives
// way to the one on the PATH.
TEST(AgentLauncher, ListsTheToolsInCatalogueOrderWithThePathCopyFirst) {
    LauncherFixture fixture;
    AgentLauncherView& launcher = fixture.launcher();
    ASSERT_TRUE(launcher.isVisibleTo(fixture.panel()));
    EXPECT_EQ(launcher.heading()->text(), "AGENT CLIS INSTALLED ON THIS COMPUTER");
    const fs::path bin = fs::path(fixture.fixture.window.folder.path()) / "bin";
    const std::vector<std::string> expected{"Claude Code " + (fixture.spaced / "claude").string(),
                                            "Codex CLI " + (fixture.spaced / "codex").string(),
                                            "Gemini CLI " + (bin / "gemini").string(),
                                            "Aider " + (bin / "aider").string()};
    EXPECT_EQ(fixture.names(), expected);
    EXPECT_FALSE(launcher.noneFoundLabel()->isVisibleTo(&launcher));
    EXPECT_TRUE(launcher.commandCenterButton()->isVisibleTo(&launcher));
    // As plain text, a folder name that looks like markup shows its own characters.
    EXPECT_EQ(launcher.rows()[0].path->textFormat(), Qt::PlainText);

    // A path too long for its place gives up its head and keeps the file name.
    fixture.panel()->resize(180, 800);
    // The new width reaches the label through the layout's pending events, so its text is read
    // after they ran.
    QCoreApplication::processEvents();
    EXPECT_TRUE(launcher.rows()[0].path->text().startsWith(QChar(0x2026)));
    EXPECT_TRUE(launcher.rows()[0].path->text().endsWith("claude"));
}

TEST(AgentLauncher, WithoutToolsItSaysNoneFoundAndOffersNoButton) {
    LauncherFixture fixture(false);
    AgentLauncherView& launcher = fixture.launcher();
    EXPECT_TRUE(launcher.rows().empty());
    EXPECT_TRUE(launcher.noneFoundLabel()->isVisibleTo(&launcher));
    EXPECT_EQ(launcher.noneFoundLabel()->text(),
              "None found (looked for claude, codex, gemini, aider, opencode\u2026).");
    EXPECT_FALSE(launcher.commandCenterButton()->isVisibleTo(&launcher));
}

TEST(AgentLauncher, OpenInPaneRunsTheToolFromAFolderWithShellCharacters) {
    LauncherFixture fixture;
    WindowState& state = *fixture.fixture.state;
    // Taken before the click, which moves the focus to the new pane.
    const PaneID focused = *state.focusedPane();
    QTest::mouseClick(fixture.launcher().rows()[1].open, Qt::LeftButton); // codex, in "my tools $HOME"
    ASSERT_EQ(state.tabs()[0].panes.size(), 2u);
    const PaneDescriptor& added = state.tabs()[0].panes[1];
    EXPECT_EQ(state.focusedPane(), added.id);
    // The pane's command is the escaped path, so the space and the dollar sign reach the shell as
    // part of the file name.
    EXPECT_EQ(added.kind,
              SessionKind::command(ShellEscaping::escapePath((fixture.spaced / "codex").string())));
    fixture.fixture.model().panes().startIfNeeded(added.id);
    TerminalSession* session = fixture.fixture.model().panes().session(added.id);
    ASSERT_NE(session, nullptr);
    // The stub's output arrives from another process at its own pace, so the buffer is polled, and
    // printed if the marker never comes.
    EXPECT_TRUE(waitUntil([&] { return contains(session->bufferText(), "STUB-codex-RAN"); }))
        << session->bufferText();
    EXPECT_NE(focused, added.id);
}

TEST(AgentLauncher, TheCommandCenterTakesTheFirstThree) {
    LauncherFixture fixture;
    AppModel& model = fixture.fixture.model();
    // The new window is read from the back of the list further down, which the count check after
    // the click makes sure is there.
    const std::size_t windowsBefore = model.windows().list().size();
    QTest::mouseClick(fixture.launcher().commandCenterButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_EQ(model.windows().list().size(), windowsBefore + 1);
    // Collects the command panes of each tab in order and skips panes of another kind, so the
    // comparison doesn't depend on how the window spreads them over tabs.
    std::vector<SessionKind> commands;
    for (const TabModel& tab : model.windows().list().back()->tabs())
        for (const PaneDescriptor& pane : tab.panes)
            if (std::holds_alternative<SessionKind::Command>(pane.kind.value))
                commands.push_back(pane.kind);
    const fs::path bin = fs::path(fixture.fixture.window.folder.path()) / "bin";
    const std::vector<SessionKind> expected{
        SessionKind::command(ShellEscaping::escapePath((fixture.spaced / "claude").string())),
        SessionKind::command(ShellEscaping::escapePath((fixture.spaced / "codex").string())),
        SessionKind::command(ShellEscaping::escapePath((bin / "gemini").string()))};
    // Equal vectors mean the same order and nothing extra: aider, the fourth tool found, has no
    // pane.
    EXPECT_EQ(commands, expected);
    // The launcher's window keeps its own tabs.
    EXPECT_EQ(fixture.fixture.state->tabs().size(), 1u);
}

TEST(AgentLauncher, ShowingItAgainWithinAMinuteTouchesNoFile) {
    LauncherFixture fixture;
    AgentLauncherView& launcher = fixture.launcher();
    ASSERT_EQ(launcher.rows().size(), 4u);
    // The count after the first lookup. It must be above zero, or the later check that it stayed
    // the same would pass with a counter that sees nothing.
    const int checks = fixture.stubs.checks;
    EXPECT_GT(checks, 0);

    // Hiding and showing makes the launcher list its tools again, without a new panel or a new
    // locator.
    const auto showAgain = [&] {
        launcher.hide();
        launcher.show();
        QCoreApplication::processEvents();
    };
    fixture.scheduler.advance(59s);
    showAgain();
    EXPECT_EQ(fixture.stubs.checks, checks);
    EXPECT_EQ(launcher.rows().size(), 4u);

    // 59 and 2 seconds make 61 since the first lookup, just past the minute, so the files are
    // checked again. The clock is the test's own and nothing waits.
    fixture.scheduler.advance(2s);
    showAgain();
    EXPECT_GT(fixture.stubs.checks, checks);
    EXPECT_EQ(launcher.rows().size(), 4u);
}

} // namespace
} // namespace ravlen
