// Proposed commands in a real bash: inserted text waits at the prompt, an approved command runs and
// is kept in the history with its secrets masked, and nothing else runs or is recorded.

#include "AppCore/BroadcastTestSupport.h"
#include "common/SessionTestSupport.h"

#include <gtest/gtest.h>

namespace ravlen::testing {
namespace {

// A window of two panes: a `cat` capture pane, focused, and an interactive bash with a plain prompt.
struct BashPane : CapturingWindow {
    bool openBash(bool recordHistory = true, bool privateMode = false) {
        makeModel();
        AppSettings settings = model->state().settings();
        settings.recordHistory = recordHistory;
        settings.privateMode = privateMode;
        model->state().setSettings(settings);
        const PaneDescriptor capturePane = capturingPane(capture(0));
        PaneDescriptor shell;
        shell.id = PaneID::random();
        shell.kind = SessionKind::command("env HISTFILE=/dev/null PS1='rv> ' bash --norc --noprofile -i");
        TabModel tab = TabModel::single(capturePane);
        tab.split(capturePane.id, SplitAxis::horizontal, shell, false);
        tab.focusedPane = capturePane.id;
        panes = {capturePane.id, shell.id};
        window = model->windows().openWindow(std::vector<TabModel>{tab});
        model->panes().startIfNeeded(capturePane.id);
        model->panes().startIfNeeded(shell.id);
        const bool prompted = waitUntil([&] { return contains(bash().bufferText(), "rv>"); });
        if (!prompted)
            ADD_FAILURE() << "no prompt in: " << bash().bufferText();
        return prompted;
    }

    TerminalSession& bash() const { return session(1); }
    std::filesystem::path ran() const { return std::filesystem::path(folder.path()) / "ran"; }
    std::string touch() const { return "touch " + ran().string(); }

    // The text of the line the shell's cursor is on.
    std::string promptLine() const { return cursorLine(bash()); }

    // Erases the line and runs a marker: once it shows, bash has acted on everything sent before.
    bool settle() { return settleShell(bash(), settles); }

    int settles = 0;
};

TEST(ProposedCommands, InsertedTextWaitsAtThePromptUnrun) {
    BashPane fixture;
    ASSERT_TRUE(fixture.openBash());
    // Control-O is bash's operate-and-get-next: it runs the line as Return does.
    for (const std::string ending : {"\x0f", "\n", "\r\n", "\r"}) {
        SCOPED_TRACE(::testing::PrintToString(ending));
        fixture.model->insert(fixture.touch() + ending, fixture.panes[1]);
        const std::string shown = "rv> " + fixture.touch();
        ASSERT_TRUE(waitUntil([&] { return contains(fixture.promptLine(), shown); })) << fixture.promptLine();
        EXPECT_EQ(fixture.window->focusedPane(), fixture.panes[1]);
        fixture.model->focus(fixture.panes[0], *fixture.window);
        ASSERT_TRUE(fixture.settle());
        EXPECT_FALSE(std::filesystem::exists(fixture.ran()));
    }
    EXPECT_TRUE(fixture.model->state().stores().history.entries().empty());
}

TEST(ProposedCommands, AnApprovedCommandRunsAndIsRecordedWithItsKeyMasked) {
    BashPane fixture;
    ASSERT_TRUE(fixture.openBash());
    const std::string key = "sk-proj-abcdefghijklmnop1234";
    fixture.model->requestRun(fixture.touch() + " && echo " + key, fixture.panes[1], "assistant",
                              "Run this suggested command?");
    const auto confirmation = fixture.confirmation();
    ASSERT_TRUE(confirmation);
    EXPECT_EQ(confirmation->title, "Run this suggested command?");
    EXPECT_EQ(confirmation->targetDescription, fixture.model->paneTitle(fixture.panes[1]));
    EXPECT_EQ(confirmation->proposal.workingDirectory, fixture.bash().workingDirectory());
    EXPECT_EQ(confirmation->proposal.host, std::nullopt);
    EXPECT_FALSE(confirmation->proposal.isMultiHost);
    EXPECT_FALSE(std::filesystem::exists(fixture.ran())); // nothing runs before the answer

    confirmation->onApproved(fixture.approval(*confirmation));
    ASSERT_TRUE(waitUntil([&] { return std::filesystem::exists(fixture.ran()); }));
    // The terminal runs it unmasked (the echo may come a moment after the file).
    EXPECT_TRUE(waitUntil([&] { return contains(fixture.bash().bufferText(), "\n" + key); }));
    const auto entries = fixture.model->state().stores().history.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].command, fixture.touch() + " && echo [REDACTED:openai-key]");
    EXPECT_EQ(entries[0].source, "assistant");
    EXPECT_EQ(entries[0].directory, confirmation->proposal.workingDirectory);
    EXPECT_EQ(entries[0].host, std::nullopt);
    // The capture pane of the same tab saw nothing of it.
    EXPECT_EQ(fileText(fixture.capture(0)), "");
}

TEST(ProposedCommands, NothingIsRecordedInPrivateModeForAClosedPaneOrWhenCancelled) {
    struct Case {
        const char* name;
        bool privateMode;
        bool closePane;
        bool approve;
        bool runs;
    };
    const Case cases[] = {
        {"private mode", true, false, true, true},
        {"pane closed before the approval", false, true, true, false},
        {"cancelled", false, false, false, false},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.name);
        BashPane fixture;
        ASSERT_TRUE(fixture.openBash(true, item.privateMode));
        fixture.model->requestRun(fixture.touch(), fixture.panes[1], "snippet", "Run this snippet?");
        const auto confirmation = fixture.confirmation();
        ASSERT_TRUE(confirmation);
        if (item.closePane)
            fixture.model->closePane(fixture.panes[1], *fixture.window, true);
        if (item.approve)
            confirmation->onApproved(fixture.approval(*confirmation));
        else
            confirmation->onCancelled();
        if (item.runs) {
            EXPECT_TRUE(waitUntil([&] { return std::filesystem::exists(fixture.ran()); }));
        } else if (!item.closePane) {
            ASSERT_TRUE(fixture.settle());
        }
        EXPECT_EQ(std::filesystem::exists(fixture.ran()), item.runs);
        EXPECT_TRUE(fixture.model->state().stores().history.entries().empty());
    }
}

} // namespace
} // namespace ravlen::testing
