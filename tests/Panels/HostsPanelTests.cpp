// The hosts panel on screen: groups, plain-text labels, the filter and scroll kept across updates, the
// star, the context menu and the connections it opens.

#include "HostsPanelSupport.h"

#include "Panels/Kit/PanelHeader.h"
#include "Panels/PanelFactory.h"
#include "SSHKit/SSHCommandBuilder.h"
#include "Views/Chrome/InspectorCard.h"
#include "Views/Kit/IconButton.h"
#include "common/LoopbackSshd.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace ravlen {
namespace {

using testing::HostsPanelFixture;
using testing::savedHost;

// Drives a hosts panel, built directly or reached through the inspector, against a model whose
// home folder holds a chosen SSH configuration. Saved hosts go into the app state, and syncNow
// brings the panel up to date before headings, rows and labels are read. The configuration read
// and the aliases' settings come from other threads, so checks that need them wait while the event
// loop runs. Clicks and menu actions are followed into the window's tabs and sheets or into the
// stored hosts. The configuration below gives web1 an address and a user, and db1 nothing but its
// alias.
constexpr const char* configWithTwoHosts = "Host web1\n  HostName 10.0.0.1\n  User deploy\n\nHost db1\n";

// Presses and releases at the button's centre, so the button's own mouse handling runs and no
// handler is called directly.
void click(IconButton& button) {
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
}

TEST(HostsPanel, TheInspectorShowsGroupedHostsWithPlainTextLabels) {
    // This test reaches the panel through the inspector card instead of constructing it, so the
    // factory is installed before the inspector is toggled.
    PanelFactory::install();
    HostsPanelFixture fixture(configWithTwoHosts);
    AppModel& model = *fixture.window.model;
    SSHHostProfile favourite = savedHost("<b>x</b>", "bold.example");
    favourite.isFavorite = true;
    model.state().setManualHosts(
        {savedHost("api", "api.example", "Work"), favourite, savedHost("plain", "plain.example")});
    model.toggleInspector(InspectorKind::hosts, *fixture.state);
    QCoreApplication::processEvents();
    QWidget* content = testing::WindowFixture::rootOf(*fixture.state).inspectorCard()->content();
    // A card without content gives a null panel, and the assertion below then ends the test before
    // anything is dereferenced.
    auto* panel = content ? content->findChild<HostsPanelView*>() : nullptr;
    ASSERT_NE(panel, nullptr);
    panel->syncNow();

    // Headings are shown in capitals, the configuration's path included: the group "Work" reads
    // "WORK".
    EXPECT_EQ(HostsPanelFixture::headingTexts(*panel),
              (std::vector<std::string>{"FAVORITES", "SAVED", "WORK", "~/.SSH/CONFIG"}));
    // The hosts were stored as api, <b>x</b>, plain. The rows follow the headings instead: the
    // favourite, the ungrouped host, the Work group, then the configuration's hosts in file order.
    EXPECT_EQ(HostsPanelFixture::rowLabels(*panel),
              (std::vector<std::string>{"<b>x</b>", "plain", "api", "web1", "db1"}));
    HostRow* bold = HostsPanelFixture::rowLabelled(*panel, "<b>x</b>");
    // A QLabel left to detect its format would draw this label as a bold x, so the format has to
    // be plain text for the tags to show as typed.
    EXPECT_EQ(bold->labelLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(bold->accessibleName(), "Host <b>x</b>");
    // A configuration host's settings come from another thread.
    EXPECT_TRUE(testing::waitUntil([&] {
        // The text pairs the User line with the alias, not with the HostName 10.0.0.1. The row is
        // looked up afresh on each try, so no row pointer is held while events run.
        return HostsPanelFixture::rowLabelled(*panel, "web1")->detailLabel()->fullText() == "deploy@web1";
    }));
    EXPECT_EQ(bold->sessionDot()->toolTip(), "No open session");
    EXPECT_EQ(bold->favoriteButton()->symbol(), "star.fill");
    EXPECT_FALSE(panel->noHostsLabel()->isVisibleTo(panel));
    if (const char* shots = std::getenv("RAVLEN_SCREENSHOTS"))
        panel->grab().save(QString::fromUtf8(shots) + "/hosts-panel-groups.png");

    // The same label serves a filter that matches nothing: hosts still exist, but no row is left
    // in view.
    QTest::keyClicks(panel->filterField(), "nothing-like-this");
    panel->syncNow();
    EXPECT_TRUE(panel->noHostsLabel()->isVisibleTo(panel));
    EXPECT_TRUE(panel->rows().empty());
}

// Until ~/.ssh/config has been read its hosts are still to come: the empty list says so instead of
// "No hosts.", and once read says what the read left out.
TEST(HostsPanel, TheEmptyListSaysTheConfigurationIsBeingReadThenWhatItLeftOut) {
    // HostsPanelFixture waits in its constructor until the configuration has been read, which
    // would hide the state looked at first here. The bare window fixture leaves that moment open.
    testing::WindowFixture window;
    const auto big = window.home() / ".ssh" / "big";
    // "Host *" is a pattern and names no host to list, and the included file is too big to be
    // read, so the list stays empty after the read as well.
    window.writeFile(window.home() / ".ssh" / "config", "Include big\nHost *\n  User nobody\n");
    window.writeFile(big, "Host big\n");
    // 16 << 20 is 16,777,216 bytes, so the file ends up one byte over 16 MiB. Its first line still
    // names a host, which would appear as a row if the file were read.
    std::filesystem::resize_file(big, (16u << 20) + 1);
    window.makeModel();
    // No events until the first look: the read's answer waits for the event loop.
    WindowState* state = window.model->windows().openWindow();
    ASSERT_NE(state, nullptr);
    HostsPanelView panel(*state, *window.model);
    panel.resize(360, 320);
    panel.show();
    panel.syncNow();
    // Had the read already ended, the checks below would look at the wrong state, so the test
    // stops here in that case.
    ASSERT_FALSE(window.model->state().hasReadSSHConfig());
    EXPECT_EQ(panel.noHostsLabel()->text(), "Reading the SSH configuration\u2026");
    EXPECT_TRUE(panel.noHostsLabel()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.configNotesLabel()->isVisibleTo(&panel));

    // The read gives no host, so only its end can bring the panel up to date.
    ASSERT_TRUE(test::waitUntil([&] { return panel.noHostsLabel()->text() == "No hosts."; }));
    EXPECT_TRUE(panel.noHostsLabel()->isVisibleTo(&panel));
    // The note gives the file's full path, although the Include line says only "big".
    EXPECT_EQ(panel.configNotesLabel()->text().toStdString(),
              "The included files passed 16 MiB in all, so these were not read: " + big.string() + ".");
    EXPECT_TRUE(panel.configNotesLabel()->isVisibleTo(&panel));
    EXPECT_EQ(panel.configNotesLabel()->textFormat(), Qt::PlainText);

    // A refresh reads again: the empty list says so until the read ends.
    panel.refresh();
    // No events run between the refresh and this update, so the new read's answer cannot have been
    // handled yet.
    panel.syncNow();
    EXPECT_EQ(panel.noHostsLabel()->text(), "Reading the SSH configuration\u2026");
    ASSERT_TRUE(test::waitUntil([&] { return panel.noHostsLabel()->text() == "No hosts."; }));
    if (const char* shots = std::getenv("RAVLEN_SCREENSHOTS"))
        panel.grab().save(QString::fromUtf8(shots) + "/hosts-panel-notes.png");
}

// Ten links back to their own folder make a tree of a hundred thousand folders five levels down: the
// pattern's expansion stops at its bound, and the panel says which pattern was not searched in full.
TEST(HostsPanel, SaysWhichIncludePatternWasNotSearchedInFull) {
    // The fixture waits for its first read before the folder exists, so the pattern matches
    // nothing then and leaves no note.
    HostsPanelFixture fixture("Include loops/*/*/*/*/*/config\nHost after\n");
    const auto loops = fixture.window.home() / ".ssh" / "loops";
    std::filesystem::create_directories(loops);
    // Each link leads back to the folder it stands in, so every level offers ten names again: 10,
    // 100, 1,000, 10,000 and 100,000 paths. The first four levels come to 11,110, under the bound
    // of 20,000; the fifth goes past it.
    for (int index = 0; index < 10; ++index)
        std::filesystem::create_directory_symlink(".", loops / std::to_string(index));
    HostsPanelView panel(*fixture.state, *fixture.window.model);
    panel.resize(360, 320);
    panel.show();
    panel.syncNow();
    EXPECT_FALSE(panel.configNotesLabel()->isVisibleTo(&panel)) << "read before the links were made";

    panel.refresh();
    // The wait is on the note, because the row "after" is listed before and after the refresh and
    // could not tell when the read ended.
    ASSERT_TRUE(test::waitUntil([&] { return panel.configNotesLabel()->isVisibleTo(&panel); }));
    EXPECT_EQ(panel.configNotesLabel()->text().toStdString(),
              "These Include patterns passed 20000 folder entries each, so they were not searched in full: " +
                  loops.string() + "/*/*/*/*/*/config.");
    // A pattern cut short does not end the reading of the file: the host named after the Include
    // line is still listed.
    EXPECT_EQ(HostsPanelFixture::rowLabels(panel), std::vector<std::string>{"after"});
    if (const char* shots = std::getenv("RAVLEN_SCREENSHOTS")) {
        QCoreApplication::processEvents();
        panel.grab().save(QString::fromUtf8(shots) + "/hosts-panel-include-pattern.png");
    }
}

TEST(HostsPanel, UpdatesKeepTheFilterCaretTheScrollAndTheRowWidgets) {
    HostsPanelFixture fixture;
    AppModel& model = *fixture.window.model;
    std::vector<SSHHostProfile> hosts;
    for (int index = 0; index < 40; ++index)
        hosts.push_back(savedHost("host-" + std::to_string(index), "h" + std::to_string(index) + ".example"));
    model.state().setManualHosts(hosts);
    HostsPanelView panel(*fixture.state, model);
    panel.resize(360, 320);
    panel.show();
    // Every label begins with "host", the later "host-renamed" too, so the filter leaves out no
    // row before or after the update. The caret is put at 2 because typing leaves it at 4, where a
    // field filled in again could also have it.
    QTest::keyClicks(panel.filterField(), "host");
    panel.filterField()->setCursorPosition(2);
    panel.syncNow();
    QScrollBar* scroll = panel.listView()->verticalScrollBar();
    // A scroll bar clamps its value to its range: with a smaller maximum, 120 would never be
    // reached and the later comparison would fail for the wrong reason.
    ASSERT_GT(scroll->maximum(), 120);
    scroll->setValue(120);
    const std::vector<HostRow*> before = panel.rows();

    // Only the label changes. The id stays the same, which is how the row is found again below.
    hosts[5].label = "host-renamed";
    model.state().setManualHosts(hosts);
    panel.syncNow();

    EXPECT_EQ(panel.filterField()->cursorPosition(), 2);
    EXPECT_EQ(panel.filterField()->text(), "host");
    EXPECT_EQ(scroll->value(), 120);
    // These are pointers, so equality means the same widgets in the same order, not just rows with
    // equal text.
    EXPECT_EQ(panel.rows(), before);
    // Only the rows in view are made: the renamed host's shows its new label.
    const HostRow* renamed = HostsPanelFixture::rowOf(panel, hosts[5].id);
    // The lookup covers only rows in view, so this also requires the sixth host to have a row at
    // scroll position 120.
    ASSERT_NE(renamed, nullptr);
    EXPECT_EQ(renamed->labelLabel()->fullText(), "host-renamed");
}

TEST(HostsPanel, StarringAConfigHostSavesACopyAndUnstarringRemovesIt) {
    HostsPanelFixture fixture(configWithTwoHosts);
    AppModel& model = *fixture.window.model;
    HostsPanelView panel(*fixture.state, model);
    panel.show();
    // Hosts from the configuration are not in the store by themselves, so whatever is found there
    // later comes from the star.
    ASSERT_TRUE(fixture.storedHosts().empty());

    click(*HostsPanelFixture::rowLabelled(panel, "db1")->favoriteButton());
    panel.syncNow();
    const auto stored = fixture.storedHosts();
    ASSERT_EQ(stored.size(), 1u);
    // The copy is stored under the alias and keeps the configuration as its source, which tells it
    // apart from a host entered by hand.
    EXPECT_EQ(stored[0].host, "db1");
    EXPECT_TRUE(stored[0].isFavorite);
    EXPECT_EQ(stored[0].source, SSHHostProfile::Source::sshConfig);
    EXPECT_EQ(HostsPanelFixture::headingTexts(panel),
              (std::vector<std::string>{"FAVORITES", "~/.SSH/CONFIG"}));

    // The row is looked up again, since the starred host is now listed under FAVORITES.
    click(*HostsPanelFixture::rowLabelled(panel, "db1")->favoriteButton());
    panel.syncNow();
    EXPECT_TRUE(fixture.storedHosts().empty());
    EXPECT_EQ(HostsPanelFixture::rowLabels(panel), (std::vector<std::string>{"web1", "db1"}));
}

TEST(HostsPanel, ContextMenuEditsAndDeletesOnlySavedHosts) {
    HostsPanelFixture fixture(configWithTwoHosts);
    AppModel& model = *fixture.window.model;
    const SSHHostProfile saved = savedHost("api", "api.example");
    model.state().setManualHosts({saved});
    // Puts the host into the hosts file first, so that the empty file at the end shows the
    // deletion was stored.
    model.state().saveHosts();
    HostsPanelView panel(*fixture.state, model);
    panel.show();

    // The menu has no parent, so the unique_ptr owns it. Separators are listed as "---" because
    // they count in actions(): Edit is at index 3 and Delete at 4, after the separator at 2.
    const auto entries = [](HostRow& row) {
        std::unique_ptr<QMenu> menu(row.makeContextMenu(nullptr));
        std::vector<std::string> texts;
        for (QAction* action : menu->actions())
            texts.push_back(action->isSeparator() ? "---" : action->text().toStdString());
        return texts;
    };
    EXPECT_EQ(entries(*HostsPanelFixture::rowLabelled(panel, "web1")),
              (std::vector<std::string>{"Connect in New Tab", "Open SFTP in New Tab"}));
    HostRow& savedRow = *HostsPanelFixture::rowLabelled(panel, "api");
    EXPECT_EQ(entries(savedRow), (std::vector<std::string>{"Connect in New Tab", "Open SFTP in New Tab",
                                                           "---", "Edit\u2026", "Delete"}));

    std::unique_ptr<QMenu> menu(savedRow.makeContextMenu(nullptr));
    menu->actions()[3]->trigger(); // Edit…
    ASSERT_TRUE(fixture.state->sheet().has_value());
    // get_if gives null when another kind of sheet is open, so the next assertion checks the kind
    // before the draft is read.
    const auto* editor = std::get_if<SheetKind::HostEditor>(&fixture.state->sheet()->value);
    ASSERT_NE(editor, nullptr);
    // The draft carries the saved host's id and is not marked as new, so the editor is working on
    // that host and not on an additional one.
    EXPECT_EQ(editor->draft.id, saved.id);
    EXPECT_FALSE(editor->draft.isNew);
    model.dismissSheet(*fixture.state);

    menu->actions()[4]->trigger(); // Delete
    EXPECT_TRUE(model.state().manualHosts().empty());
    EXPECT_TRUE(fixture.storedHosts().empty());
}

TEST(HostsPanel, ConnectionsOpenInThePanelsWindow) {
    HostsPanelFixture fixture;
    AppModel& model = *fixture.window.model;
    WindowState& state = *fixture.state;
    // Nothing listens on the port: the ssh and sftp these tabs start fail at once, with no name looked up.
    SSHHostProfile host = savedHost("Database", "127.0.0.1");
    host.user = "deploy";
    // A port that was free a moment ago, on a literal address, keeps the outcome independent of
    // the machine's network.
    host.port = test::freeLoopbackPort();
    model.state().setManualHosts({host});
    HostsPanelView panel(state, model);
    panel.show();
    HostRow& row = *panel.rows().front();

    click(*row.connectButton());
    // The window starts with one tab, so the connection is the second, and it becomes the selected
    // one.
    ASSERT_EQ(state.tabs().size(), 2u);
    const PaneID sshPane = *state.focusedPane();
    EXPECT_EQ(state.selectedTabID(), state.tabs()[1].id);
    // The kind records the address and the id of the saved host, while the pane's title is the
    // host's label.
    EXPECT_EQ(state.tabs()[1].descriptor(sshPane)->kind, SessionKind::ssh("127.0.0.1", host.id));
    EXPECT_EQ(model.paneTitle(sshPane), "Database");

    std::unique_ptr<QMenu> menu(row.makeContextMenu(nullptr));
    menu->actions()[1]->trigger(); // Open SFTP in New Tab
    ASSERT_EQ(state.tabs().size(), 3u);
    const PaneID sftpPane = *state.focusedPane();
    // An SFTP tab is an ordinary command whose text is the sftp command line, not an ssh session
    // with a host id.
    EXPECT_EQ(state.tabs()[2].descriptor(sftpPane)->kind,
              SessionKind::command(SSHCommandBuilder::sftpCommand(host)->displayString()));
    EXPECT_FALSE(state.tabs()[2].descriptor(sftpPane)->customTitle.has_value());

    // With no focused pane the split opens nothing.
    state.updateTab(2, [](TabModel& tab) { tab.focusedPane = std::nullopt; });
    click(*row.splitButton());
    EXPECT_EQ(state.tabs().size(), 3u);
    EXPECT_EQ(state.tabs()[2].layout.panes().size(), 1u);
}

TEST(HostsPanel, RefreshReadsTheConfigurationAgainAndChecksKnownHostsAgain) {
    HostsPanelFixture fixture(configWithTwoHosts);
    HostsPanelView panel(*fixture.state, *fixture.window.model);
    panel.show();
    // The pass started for the first hosts has to end here, or the later check that a pass is
    // running could be seeing this one.
    ASSERT_TRUE(testing::waitUntil([&] { return !panel.isCheckingKnownHosts(); }));
    fixture.window.writeFile(fixture.window.home() / ".ssh" / "config",
                             "Include extra\nHost web1\n  HostName 10.0.0.1\n");
    fixture.window.writeFile(fixture.window.home() / ".ssh" / "extra", "Host cache1\n");
    QTest::mouseClick(panel.header()->refreshButton(), Qt::LeftButton);
    // Read on another thread; the known-hosts pass starts as the hosts arrive.
    EXPECT_TRUE(testing::waitUntil([&] {
        panel.syncNow();
        // The included host comes first because the Include line stands above web1, and db1 is
        // gone from the new file.
        return HostsPanelFixture::rowLabels(panel) == std::vector<std::string>{"cache1", "web1"};
    }));
    EXPECT_TRUE(panel.isCheckingKnownHosts());
    ASSERT_TRUE(testing::waitUntil([&] { return !panel.isCheckingKnownHosts(); }));
    // Two names from the first pass, web1 and db1, and cache1 from the second make three.
    EXPECT_EQ(panel.known().size(), 3u); // db1 from the first pass stays, never shown
}

// Resolving an alias can take a while on a large configuration, so it happens on another thread: a row
// shows the alias alone until its settings arrive. An alias longer than ssh is ever given is never
// resolved and says why.
TEST(HostsPanel, ARowShowsItsAliasUntilItsSettingsArrive) {
    // Four characters and 300 more make 304 bytes, past the limit of 255 named in the row's text.
    const std::string tooLong = "far-" + std::string(300, 'x');
    HostsPanelFixture fixture("Host db1\n  HostName 10.0.0.9\n  User deploy\n  Port 2222\nHost " + tooLong +
                              "\n  User nobody\n");
    HostsPanelView panel(*fixture.state, *fixture.window.model);
    panel.resize(360, 420);
    panel.show();
    panel.syncNow();
    HostRow* row = HostsPanelFixture::rowLabelled(panel, "db1");
    ASSERT_NE(row, nullptr);
    // No events have run since the panel was built, so settings resolved on another thread cannot
    // have reached the row.
    EXPECT_EQ(row->detailLabel()->fullText(), "db1");
    EXPECT_TRUE(testing::waitUntil([&] { return row->detailLabel()->fullText() == "deploy@db1:2222"; }));
    // The resolved settings go into the row's host as well as into its text.
    EXPECT_EQ(row->host().user, "deploy");
    HostRow* far = HostsPanelFixture::rowLabelled(panel, tooLong);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far->detailLabel()->fullText(), "Name too long to open (over 255 bytes)");
    // The configuration does give this alias a user, so an empty one shows that its settings were
    // not looked up.
    EXPECT_FALSE(far->host().user);
}

TEST(HostsPanel, AddAndFleetOpenTheirSheets) {
    HostsPanelFixture fixture;
    HostsPanelView panel(*fixture.state, *fixture.window.model);
    panel.show();
    panel.addButton()->click();
    ASSERT_TRUE(fixture.state->sheet().has_value());
    const auto* editor = std::get_if<SheetKind::HostEditor>(&fixture.state->sheet()->value);
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(editor->draft.isNew);
    EXPECT_EQ(panel.addButton()->text(), "Add\u2026");
    // The host editor is still open at this point; the fleet picker takes its place as the
    // window's sheet.
    panel.fleetButton()->click();
    EXPECT_TRUE(std::holds_alternative<SheetKind::FleetPicker>(fixture.state->sheet()->value));
    EXPECT_EQ(panel.fleetButton()->toolTip(), "Open several hosts in a grid");
}

} // namespace
} // namespace ravlen
