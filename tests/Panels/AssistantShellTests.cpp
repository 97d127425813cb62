// The answer's Insert and Review & Run… against a real interactive bash: inserted text waits at the
// prompt of the pane the request came from, and only an approval in the real confirmation sheet runs it.

#include "AssistantPanelSupport.h"

#include "Views/Sheets/CommandConfirmSheet.h"
#include "Views/Sheets/SheetHost.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::AssistantPanelFixture;
using testing::contains;
using testing::localProvider;
using testing::waitUntil;

// A tab of an interactive bash with a plain prompt beside a /bin/sh pane; the request is made from bash,
// then the focus moves to the other pane.
struct ShellPanel {
    // The order of these steps matters: the settings and the provider are in place before the
    // panes start, and the question is asked and previewed while bash has the focus. That ties the
    // request to bashPane. The focus then goes to otherPane, so a test can tell the request's pane
    // from the focused one.
    explicit ShellPanel(bool recordHistory = true) : fixture(tabs(), true) {
        AppSettings settings = fixture.model().state().settings();
        settings.recordHistory = recordHistory;
        // With recording on and private mode off a command could be recorded, so an empty history
        // in a test means that the action itself recorded nothing.
        settings.privateMode = false;
        fixture.model().state().setSettings(settings);
        fixture.useProvider(localProvider("http://127.0.0.1:9/v1"));
        for (const PaneID& pane : {bashPane, otherPane})
            fixture.model().panes().startIfNeeded(pane);
        // The result is kept instead of asserted because gtest's ASSERT macros return from the
        // function they stand in, which a constructor does not allow. Each test asserts prompted
        // first.
        prompted = waitUntil([&] { return contains(bash().bufferText(), "rv>"); });
        fixture.model().focus(bashPane, *fixture.state);
        panel = fixture.openPanel();
        AssistantPanelFixture::ask(*panel, "what now");
        AssistantPanelFixture::previewRequest(*panel);
        fixture.model().focus(otherPane, *fixture.state);
    }

    std::vector<TabModel> tabs() {
        PaneDescriptor shell;
        shell.id = bashPane;
        // The fixed PS1 and the skipped startup files make the prompt line predictable to the
        // character, which the exact comparisons with promptLine need. HISTFILE=/dev/null keeps
        // the shell from writing to the user's own history file.
        shell.kind = SessionKind::command("env HISTFILE=/dev/null PS1='rv> ' bash --norc --noprofile -i");
        PaneDescriptor other;
        other.id = otherPane;
        other.kind = SessionKind::localShell();
        TabModel tab = TabModel::single(shell);
        tab.split(shell.id, SplitAxis::horizontal, other, false);
        return {tab};
    }

    // Dereferences the session without a check, so it may be called only while bashPane is open.
    // The test that closes the pane asks the model for the session instead.
    TerminalSession& bash() const { return *fixture.model().panes().session(bashPane); }
    std::string promptLine() const { return testing::cursorLine(bash()); }

    // An answer proposing exactly `command`, with whatever characters it holds.
    ProposalRow& propose(const std::string& command) {
        ProposedCommand proposal = ProposedCommand::make(command, std::nullopt, std::nullopt, false);
        // The text is set again after make, so the row gets the control characters of the case
        // whatever make does with them.
        proposal.text = command;
        fixture.assistant().setResponse(AIResponse{"try this", {}, {}, {}, {}});
        fixture.assistant().setProposals({proposal});
        panel->syncNow();
        return *panel->body()->answerView()->rows().at(0);
    }

    // Null when there is no host, when no sheet is open and when the open sheet is of another
    // type. A test that finds it non-null has therefore checked the sheet's type as well.
    CommandConfirmSheet* sheet() {
        auto* host = testing::WindowFixture::rootOf(*fixture.state).findChild<SheetHost*>();
        return host ? qobject_cast<CommandConfirmSheet*>(host->sheet()) : nullptr;
    }

    // Erases the line and runs a marker: once it shows, bash has acted on everything sent before.
    bool settle() { return testing::settleShell(bash(), settles); }

    // Both ids must stay declared before fixture. Members are initialised in declaration order,
    // and fixture's initialiser calls tabs(), which reads them.
    const PaneID bashPane = PaneID::random();
    const PaneID otherPane = PaneID::random();
    AssistantPanelFixture fixture;
    AssistantPanelView* panel = nullptr;
    bool prompted = false;
    int settles = 0;
};

TEST(AssistantShell, InsertLeavesTheProposalAtThePromptOfItsPaneUnrun) {
    ShellPanel shell;
    ASSERT_TRUE(shell.prompted) << shell.bash().bufferText();
    ASSERT_EQ(shell.fixture.assistant().pane(), shell.bashPane);
    struct Case {
        std::string input;
        QString row; // as the answer's row shows it
        std::string shown;
    };
    // Each input holds a character that would make bash act if it were typed as it is: a line feed
    // or a carriage return accepts the line, and so does \x0f (Ctrl-O) in readline. The row shows
    // it as an escape. At the prompt the line breaks become a space, so "echo RAN\necho TWO" waits
    // as one line, and \x0f leaves no trace.
    const std::vector<Case> cases{
        {"echo RAN\necho TWO", "echo RAN\\x0Aecho TWO", "rv> echo RAN echo TWO"},
        {"echo RAN\x0f", "echo RAN\\x0F", "rv> echo RAN"},
        {"echo RAN\r#end", "echo RAN\\x0D#end", "rv> echo RAN #end"},
    };
    test::forEachCase(cases, [&](const Case& c) {
        ProposalRow& row = shell.propose(c.input);
        EXPECT_EQ(row.commandLabel()->text(), c.row);
        QTest::mouseClick(row.insertButton(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return shell.promptLine() == c.shown; })) << shell.promptLine();
        // The insert has to bring the focus back to bash, since the constructor and the end of
        // each case leave it on the other pane.
        EXPECT_EQ(shell.fixture.state->focusedPane(), shell.bashPane);
        // The leading line feed tells output from input: the typed command reads "rv> echo RAN",
        // and only a run prints RAN at the start of a line. The wait is expected to use up its
        // whole 500 ms.
        EXPECT_FALSE(waitUntil([&] { return contains(shell.bash().bufferText(), "\nRAN"); }, 500ms));
        // Empties the prompt for the next case, whose comparison is with the whole line. Moving
        // the focus away again keeps that case's focus check meaningful.
        ASSERT_TRUE(shell.settle());
        shell.fixture.model().focus(shell.otherPane, *shell.fixture.state);
    });

    // The user's own Return runs it.
    QTest::mouseClick(shell.propose("echo RAN").insertButton(), Qt::LeftButton);
    // Return is pressed only once the text has reached the prompt, or bash could get the key
    // before the command.
    ASSERT_TRUE(waitUntil([&] { return shell.promptLine() == "rv> echo RAN"; }));
    QTest::keyClick(&RavTerminalView::of(shell.bash()), Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return contains(shell.bash().bufferText(), "\nRAN"); }));
    // Recording is on, yet the history stays empty: a command that was inserted and then run by
    // hand is not entered as the assistant's.
    EXPECT_TRUE(shell.fixture.model().state().stores().history.entries().empty());
}

// The three stages share one shell and one history, so the counts build on each other: 0 entries
// after the cancel, 1 after the rm, and still 1 after the private run.
TEST(AssistantShell, ReviewAndRunGoesThroughTheSheetAndRecordsOnlyWhatRan) {
    ShellPanel shell;
    ASSERT_TRUE(shell.prompted) << shell.bash().bufferText();

    // Cancelled: nothing runs, nothing is recorded.
    QTest::mouseClick(shell.propose("echo CANCELLED$((1+1))").reviewButton(), Qt::LeftButton);
    CommandConfirmSheet* sheet = shell.sheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title()->text(), "Run this suggested command?");
    QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    ASSERT_TRUE(shell.settle());
    // Bash prints CANCELLED2 only by evaluating $((1+1)). The command's own text does not contain
    // that word, so a mere echo of the input cannot match. settle has to come first, or a command
    // still on its way would be missed.
    EXPECT_FALSE(contains(shell.bash().bufferText(), "CANCELLED2"));
    EXPECT_TRUE(shell.fixture.model().state().stores().history.entries().empty());

    // A destructive command: a wrong phrase is refused, the right one runs it.
    const std::filesystem::path victim = std::filesystem::path(shell.fixture.window.folder.path()) / "victim";
    // A real file in the fixture's folder is the witness: it exists as long as rm has not run.
    std::ofstream(victim) << "x";
    QTest::mouseClick(shell.propose("rm -rf " + victim.string()).reviewButton(), Qt::LeftButton);
    sheet = shell.sheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->phraseField(), nullptr);
    QTest::keyClicks(sheet->phraseField(), "wrong words");
    QTest::mouseClick(sheet->runButton(), Qt::LeftButton);
    EXPECT_EQ(sheet->errorLabel()->text(), "The confirmation phrase does not match.");
    ASSERT_TRUE(shell.settle());
    EXPECT_TRUE(std::filesystem::exists(victim));
    EXPECT_TRUE(shell.fixture.model().state().stores().history.entries().empty());
    // A refused phrase leaves the same sheet open for another try. The field is cleared because
    // keyClicks adds to what is there, which would give "wrong wordsrun destructive command".
    sheet->phraseField()->clear();
    QTest::keyClicks(sheet->phraseField(), "run destructive command");
    QTest::mouseClick(sheet->runButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !std::filesystem::exists(victim); }));
    // The history is read without a further wait, so the entry has to be there by the time the
    // file is gone.
    auto entries = shell.fixture.model().state().stores().history.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].command, "rm -rf " + victim.string());
    EXPECT_EQ(entries[0].source, "assistant");

    // In private mode it runs and is not recorded.
    AppSettings settings = shell.fixture.model().state().settings();
    settings.privateMode = true;
    shell.fixture.model().state().setSettings(settings);
    QTest::mouseClick(shell.propose("echo PRIVATE$((2+2))").reviewButton(), Qt::LeftButton);
    sheet = shell.sheet();
    ASSERT_NE(sheet, nullptr);
    // No phrase is typed here: for a harmless command the Run button alone is the approval.
    QTest::mouseClick(sheet->runButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return contains(shell.bash().bufferText(), "\nPRIVATE4"); }));
    EXPECT_EQ(shell.fixture.model().state().stores().history.entries().size(), 1u);
}

TEST(AssistantShell, WithItsPaneClosedBothButtonsDoNothing) {
    ShellPanel shell;
    ASSERT_TRUE(shell.prompted) << shell.bash().bufferText();
    ProposalRow& row = shell.propose("echo RAN");
    // The row is kept and clicked after its pane has closed, so the answer and its buttons have to
    // outlive the session that the request came from.
    shell.fixture.model().closePane(shell.bashPane, *shell.fixture.state, true);
    QCoreApplication::processEvents();
    ASSERT_EQ(shell.fixture.model().panes().session(shell.bashPane), nullptr);
    TerminalSession& other = *shell.fixture.model().panes().session(shell.otherPane);
    // The other pane is the only shell left. Comparing its whole buffer shows that neither button
    // sends the command there instead.
    const std::string before = other.bufferText();
    QTest::mouseClick(row.insertButton(), Qt::LeftButton);
    QTest::mouseClick(row.reviewButton(), Qt::LeftButton);
    EXPECT_EQ(shell.sheet(), nullptr);
    // The window state is asked as well as the host widget, so a sheet that was requested but not
    // yet drawn would also be noticed.
    EXPECT_FALSE(shell.fixture.state->sheet());
    EXPECT_FALSE(waitUntil([&] { return other.bufferText() != before; }, 300ms));
}

} // namespace
} // namespace ravlen
