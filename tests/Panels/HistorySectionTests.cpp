// The command-history section of the snippets panel with a real shell pane: the newest forty, the search,
// commands placed at the prompt unrun, clearing, and nothing at all while recording is off.

#include "SnippetsPanelSupport.h"

#include "Views/Kit/LineLimitedLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::SnippetsPanelFixture;
using testing::waitUntil;

// Checks the command-history section of a live panel against a store filled directly, and what its
// rows send to the pane's shell session. Commands are appended with rising dates before each panel
// is made, so the last one given is the newest and its row comes first. After a change to the
// query, the file or the recording setting, a test calls syncNow and then reads the rows. Text
// arriving at the prompt is asynchronous, so it is waited for instead.
void record(const AppModel& model, const std::vector<std::string>& commands) {
    // Cut to whole seconds, then moved on by one before each append: no two commands of a call
    // share a date, and a hundred of them end about a hundred seconds ahead of the clock.
    SystemTime date = std::chrono::time_point_cast<std::chrono::seconds>(std::chrono::system_clock::now());
    for (const std::string& command : commands) {
        date += std::chrono::seconds(1);
        // ASSERT_TRUE returns from this helper only, so after a failed append the calling test
        // still runs on, with fewer entries.
        ASSERT_TRUE(
            model.state().stores().history.append(HistoryEntry{date, command, "/tmp", "db1", "snippet"}, true,
                                                  false, [](const std::string& text) { return text; }));
    }
}

std::vector<std::string> rowCommands(const HistorySection& section) {
    std::vector<std::string> commands;
    for (const HistoryRow* row : section.rows())
        commands.push_back(row->entry().command);
    return commands;
}

TEST(HistorySection, ShowsTheFortyNewestAndSearchesInAnyCase) {
    SnippetsPanelFixture fixture;
    fixture.setRecording(true);
    std::vector<std::string> commands;
    for (int index = 0; index < 100; ++index)
        commands.push_back("echo entry-" + std::to_string(index));
    // Indexes 10 and 50 lie outside the newest forty (60 to 99) and 97 inside, so the search has
    // to reach past the rows first listed. The three spellings differ in case.
    commands[10] = "git push DEPLOY";
    commands[50] = "./deploy.sh";
    commands[97] = "echo Deploy done";
    record(*fixture.window.model, commands);

    SnippetsPanelView panel(*fixture.state, *fixture.window.model);
    panel.show();
    HistorySection& section = *panel.historySection();
    ASSERT_TRUE(section.isVisibleTo(&panel));
    ASSERT_EQ(section.rows().size(), 40u);
    EXPECT_EQ(section.rows().front()->entry().command, "echo entry-99");
    // Indexes 99 down to 60 make exactly forty rows.
    EXPECT_EQ(section.rows().back()->entry().command, "echo entry-60");
    EXPECT_EQ(section.rows().front()->toolTip(), "Insert at the prompt (not run)");
    // rfind from position 0 is a starts-with test; what follows the separator is left open.
    EXPECT_EQ(section.rows().front()->detailLabel()->text().toStdString().rfind("snippet \u00B7 ", 0), 0u);

    QTest::keyClicks(section.searchField(), "dEpLoY");
    panel.syncNow();
    EXPECT_EQ(rowCommands(section),
              (std::vector<std::string>{"echo Deploy done", "./deploy.sh", "git push DEPLOY"}));
    // Every recorded entry carries db1 and no command contains it, so one row here would mean the
    // host was matched.
    section.searchField()->setText("db1"); // the host is not searched
    panel.syncNow();
    EXPECT_TRUE(section.rows().empty());
}

TEST(HistorySection, ARowPlacesItsCommandAtThePromptWithoutRunningIt) {
    SnippetsPanelFixture fixture;
    fixture.setRecording(true);
    // The arithmetic tells typing from running: the typed text holds $((6*7)), and only a shell
    // that ran it prints 42. The newline and the control character Ctrl-O, which bash's line
    // editor takes as Enter by default, could each start the command if sent as they are.
    record(*fixture.window.model,
           {"echo ran-$((6*7))\necho also-$((5*5))", "echo ran-$((7*7))\x0f", "<b>x</b>"});
    WindowState& state = *fixture.state;
    TerminalSession& session = *fixture.session;
    SnippetsPanelView panel(state, *fixture.window.model);
    panel.resize(360, 700);
    panel.show();
    QCoreApplication::processEvents(); // the rows laid out, so a click lands on one
    HistorySection& section = *panel.historySection();
    ASSERT_EQ(section.rows().size(), 3u);
    EXPECT_EQ(section.rows()[0]->commandLabel()->text(), "<b>x</b>");
    // With QLabel's default automatic format, the tags would be taken as markup and shown as a
    // bold x.
    EXPECT_EQ(section.rows()[0]->commandLabel()->textFormat(), Qt::PlainText);

    struct Case {
        std::size_t row;
        std::string atPrompt;
        std::string neverShown;
    };
    // Rows run newest first, so row 2 is the first command recorded. Its newline is expected as a
    // space, and the control character of row 1 is expected to be gone.
    const Case cases[] = {{2, "echo ran-$((6*7)) echo also-$((5*5))", "ran-42"},
                          {1, "echo ran-$((7*7))", "ran-49"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.atPrompt);
        QTest::mouseClick(section.rows()[c.row], Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return session.bufferText().find(c.atPrompt) != std::string::npos; }))
            << session.bufferText();
        // Absence cannot be waited for, so the shell gets time to print a result before the buffer
        // is searched for it.
        test::runFor(400ms);
        EXPECT_EQ(session.bufferText().find(c.neverShown), std::string::npos) << session.bufferText();
        // Without this the second case's command would land behind the first on the same line.
        session.send("\x15"); // the line is killed, unrun
    }

    // No focused pane: nothing is placed anywhere.
    const std::string before = session.bufferText();
    state.updateTab(0, [](TabModel& tab) { tab.focusedPane = std::nullopt; });
    QTest::mouseClick(section.rows()[0], Qt::LeftButton);
    test::runFor(300ms);
    // Row 0 was not clicked before, so its text could only have come from this click.
    EXPECT_EQ(session.bufferText().find("<b>x</b>"), std::string::npos);
}

TEST(HistorySection, ClearingDeletesTheFileAndAMissingFileIsNoError) {
    SnippetsPanelFixture fixture;
    fixture.setRecording(true);
    AppModel& model = *fixture.window.model;
    record(model, {"ls", "pwd"});
    SnippetsPanelView panel(*fixture.state, model);
    panel.show();
    HistorySection& section = *panel.historySection();
    ASSERT_EQ(section.rows().size(), 2u);
    section.clearButton()->click();
    panel.syncNow();
    EXPECT_FALSE(std::filesystem::exists(model.state().stores().history.path));
    EXPECT_TRUE(section.rows().empty());
    section.clearButton()->click(); // no file now
    panel.syncNow();
    // The second clear found nothing to delete and must leave no warning; the section stays in
    // view though it is empty.
    EXPECT_TRUE(model.state().storageWarnings().empty());
    EXPECT_TRUE(section.isVisibleTo(&panel));
}

TEST(HistorySection, RecordingOffShowsNoSectionAndNeverReadsTheFile) {
    SnippetsPanelFixture fixture;
    record(*fixture.window.model, {"ls"});
    int reads = 0;
    // Runs the store's own search and counts the calls, so zero means that the panel asked for no
    // history.
    SnippetsPanelView panel(*fixture.state, *fixture.window.model, [&](std::string_view query) {
        ++reads;
        return fixture.window.model->state().stores().history.search(query);
    });
    panel.show();
    panel.syncNow();
    EXPECT_FALSE(panel.historySection()->isVisibleTo(&panel));
    EXPECT_EQ(reads, 0);

    QTest::keyClicks(panel.historySection()->searchField(), "l");
    fixture.setRecording(true);
    panel.syncNow();
    EXPECT_TRUE(panel.historySection()->isVisibleTo(&panel));
    EXPECT_EQ(panel.historySection()->searchField()->text(), "l"); // the query stayed
    EXPECT_EQ(rowCommands(*panel.historySection()), (std::vector<std::string>{"ls"}));
    // Also proves that the counter is wired in; otherwise the zero above would hold for a panel
    // that ignored the function.
    EXPECT_GT(reads, 0);
}

} // namespace
} // namespace ravlen
