/*
 * Builds workspaces from presets and checks the resulting tree of windows, tabs, panes and split
 * layouts. The helpers at the top assemble the options, and each test passes them with a preset to
 * PresetBuilder::build, then walks the snapshot it returns. The pane bound acts differently per
 * preset: the SSH fleet spreads over more tabs, the grids and the agent column shrink, and the
 * fixed arrangements ignore it. The tests share no state, so they can run in any order.
 */
#include "WorkspaceKit/PresetBuilder.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace ravlen {
namespace {

// Fills in harmless defaults so that a test names just the inputs it cares about. The vectors are
// taken by value because their strings are moved on into the options. Each host becomes an Ssh
// entry whose second member is left empty.
PresetOptions options(std::int64_t maxPanes, std::vector<std::string> hosts = {},
                      std::vector<std::string> agents = {}, std::int64_t screens = 1,
                      std::optional<std::string> directory = "/work") {
    std::vector<SessionKind::Ssh> fleet;
    for (std::string& host : hosts)
        fleet.push_back({std::move(host), std::nullopt});
    return PresetOptions(std::move(directory), std::move(fleet), std::move(agents), screens, maxPanes);
}

// Counts from 1, so numbered("h", 5) gives h1 to h5, and a count of 0 gives an empty list, which
// is how the fleet test asks for no hosts.
std::vector<std::string> numbered(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int index = 1; index <= count; ++index) {
        names.push_back(prefix + std::to_string(index));
    }
    return names;
}

// Every tab is consistent and every pane has its own identifier.
void expectSound(const WorkspaceSnapshot& snapshot) {
    // One set serves the whole snapshot, so an identifier repeated in another tab or window is
    // caught as well as one repeated within a tab.
    std::unordered_set<PaneID> seen;
    // The ASSERT macros return from the function they stand in, so this helper has to keep its
    // void return type, and a failure here ends the helper but not the test that called it.
    ASSERT_FALSE(snapshot.windows.empty());
    for (const WindowModel& window : snapshot.windows) {
        ASSERT_FALSE(window.tabs.empty());
        // A fresh build selects the first tab and leaves frame, screen and full screen unset, so
        // placement is expressed by screenSlot alone.
        EXPECT_EQ(window.selectedTab, window.tabs.front().id);
        EXPECT_FALSE(window.frame);
        EXPECT_FALSE(window.screen);
        EXPECT_FALSE(window.isFullScreen);
        for (const TabModel& tab : window.tabs) {
            EXPECT_TRUE(tab.isConsistent());
            EXPECT_FALSE(tab.zoomedPane);
            for (const PaneDescriptor& pane : tab.panes) {
                EXPECT_TRUE(seen.insert(pane.id).second);
                EXPECT_FALSE(pane.receivesBroadcast);
            }
        }
    }
}

std::vector<std::string> tabTitles(const WindowModel& window) {
    std::vector<std::string> titles;
    for (const TabModel& tab : window.tabs) {
        // The placeholder makes an untitled tab show up as a mismatch in the compared list instead
        // of shortening it.
        titles.push_back(tab.customTitle.value_or("<none>"));
    }
    return titles;
}

TEST(WorkspacePresets, TextsAndRawValues) {
    // The rows must follow the order of allCases, because the loop pairs the two by index. A new
    // preset needs its row at the same position here.
    const std::vector<std::tuple<std::string, std::string, int>> expected{
        {"codeTestsLogs", "Code + Tests + Logs", 3},
        {"sshFleet", "SSH Fleet", 4},
        {"agentCommandCenter", "Agent Command Center", 4},
        {"fourPanes", "4 Panes", 4},
        {"dualMonitor", "Dual Monitor", 3},
        {"grid2", "2 Panes", 2},
        {"grid3", "3 Panes", 3},
        {"grid6", "6 Panes", 6},
        {"grid8", "8 Panes", 8},
    };
    // A difference in length has to stop the test, since the loop below indexes both lists with
    // the same counter.
    ASSERT_EQ(allCases<WorkspacePreset>().size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        const WorkspacePreset preset = allCases<WorkspacePreset>()[index];
        EXPECT_EQ(caseText(preset), std::get<0>(expected[index]));
        EXPECT_EQ(title(preset), std::get<1>(expected[index]));
        EXPECT_EQ(nominalPaneCount(preset), std::get<2>(expected[index]));
        EXPECT_EQ(caseFromText<WorkspacePreset>(caseText(preset)), preset);
    }
    // The two escapes are the UTF-8 bytes of the multiplication sign. The space after them also
    // ends the second escape, which would otherwise take in any hexadecimal digit that followed.
    EXPECT_EQ(summary(WorkspacePreset::fourPanes), "A 2 \xC3\x97 2 grid of shells.");
    EXPECT_EQ(summary(WorkspacePreset::agentCommandCenter),
              "One supervisor shell and a column of agent panes, each with its own PTY.");
    // Parsing is exact: a capital letter, an inner space, an empty text and a trailing space each
    // give no preset.
    for (const char* text : {"Grid2", "grid 2", "", "grid2 "}) {
        EXPECT_FALSE(caseFromText<WorkspacePreset>(text)) << text;
    }
}

TEST(WorkspacePresets, OptionsRaiseTheTabBoundToOne) {
    // The bound is raised to at least 1, so 0 and -3 both become 1 while 5 stays. The screen count
    // is not adjusted in this way and keeps even -2, so the builder must cope with counts below
    // one.
    EXPECT_EQ(options(0).maxPanesPerWindow, 1);
    EXPECT_EQ(options(-3).maxPanesPerWindow, 1);
    EXPECT_EQ(options(5).maxPanesPerWindow, 5);
    EXPECT_EQ(options(1, {}, {}, -2).screenCount, -2);
}

TEST(WorkspacePresets, EveryPresetBuildsASoundNamedWorkspace) {
    for (WorkspacePreset preset : allCases<WorkspacePreset>()) {
        SCOPED_TRACE(caseText(preset));
        const WorkspaceSnapshot first = PresetBuilder::build(preset, options(8));
        expectSound(first);
        EXPECT_EQ(first.name, title(preset));
        // The same preset and options are built twice to show that identifiers are made anew on
        // each build and do not derive from the input.
        const WorkspaceSnapshot second = PresetBuilder::build(preset, options(8));
        EXPECT_NE(first.id, second.id);
        EXPECT_NE(first.windows[0].id, second.windows[0].id);
    }
}

TEST(WorkspacePresets, CodeTestsLogsIsAWideEditorBesideAStack) {
    // The bound of 1, the host and the agent are passed to show that they have no effect here: the
    // tab still holds three panes, all in one window.
    const WorkspaceSnapshot snapshot =
        PresetBuilder::build(WorkspacePreset::codeTestsLogs, options(1, {"h"}, {"a"}));
    ASSERT_EQ(snapshot.windows.size(), 1u);
    const TabModel& tab = snapshot.windows[0].tabs.at(0);
    EXPECT_EQ(tab.customTitle, "Code + Tests + Logs");
    ASSERT_EQ(tab.panes.size(), 3u);
    EXPECT_EQ(tab.panes[0].role, "code");
    EXPECT_EQ(tab.panes[1].role, "tests");
    EXPECT_EQ(tab.panes[2].role, "logs");
    EXPECT_EQ(tab.panes[0].workingDirectory, "/work");
    EXPECT_EQ(tab.focusedPane, tab.panes[0].id);
    EXPECT_EQ(tab.layout.axis(), SplitAxis::horizontal);
    // The fractions are compared exactly, without a tolerance, so they must be stored as given and
    // not recomputed on the way.
    EXPECT_EQ(tab.layout.fractions(), (std::vector<double>{0.6, 0.4}));
    const LayoutNode& stack = tab.layout.children()[1];
    EXPECT_EQ(stack.axis(), SplitAxis::vertical);
    // The order matters as well as the membership: tests comes first in the vertical split, above
    // logs.
    EXPECT_EQ(stack.panes(), (std::vector<PaneID>{tab.panes[1].id, tab.panes[2].id}));
}

TEST(WorkspacePresets, SshFleetSplitsHostsIntoTabsOfTheBound) {
    struct Case {
        const char* name;
        int hosts;
        std::int64_t maxPanes;
        std::vector<std::string> titles;
        std::vector<std::size_t> panesPerTab;
    };
    // Tabs are filled to the bound in host order and the rest goes into the last one, so 10 hosts
    // at 4 a tab give 4, 4 and 2. Titles carry a number only when there is more than one tab.
    // Without hosts the preset falls back to four panes, which a bound of 1 spreads over four
    // tabs.
    const std::vector<Case> cases{
        {"five hosts, four a tab", 5, 4, {"SSH Fleet 1", "SSH Fleet 2"}, {4, 1}},
        {"exactly the bound", 4, 4, {"SSH Fleet"}, {4}},
        {"three hosts, room for eight", 3, 8, {"SSH Fleet"}, {3}},
        {"ten hosts, four a tab", 10, 4, {"SSH Fleet 1", "SSH Fleet 2", "SSH Fleet 3"}, {4, 4, 2}},
        {"no hosts, one a tab",
         0,
         1,
         {"SSH Fleet 1", "SSH Fleet 2", "SSH Fleet 3", "SSH Fleet 4"},
         {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkspaceSnapshot snapshot =
            PresetBuilder::build(WorkspacePreset::sshFleet, options(c.maxPanes, numbered("host-", c.hosts)));
        ASSERT_EQ(snapshot.windows.size(), 1u);
        const WindowModel& window = snapshot.windows[0];
        EXPECT_EQ(tabTitles(window), c.titles);
        std::vector<std::size_t> counts;
        for (const TabModel& tab : window.tabs) {
            counts.push_back(tab.panes.size());
            for (const PaneDescriptor& pane : tab.panes) {
                EXPECT_EQ(pane.role, "host");
                // An SSH pane takes its alias as title and gets no working directory, although the
                // options carry "/work". The fallback panes for an empty fleet are plain local
                // shells.
                if (c.hosts > 0) {
                    EXPECT_FALSE(pane.workingDirectory);
                    // std::get throws when the variant holds another alternative, so the kind has
                    // to be asserted before the alias is read.
                    ASSERT_TRUE(std::holds_alternative<SessionKind::Ssh>(pane.kind.value));
                    EXPECT_EQ(pane.customTitle, std::get<SessionKind::Ssh>(pane.kind.value).hostAlias);
                } else {
                    EXPECT_EQ(pane.kind, SessionKind::localShell());
                }
            }
        }
        EXPECT_EQ(counts, c.panesPerTab);
    }
}

TEST(WorkspacePresets, SshFleetLaysEachTabOutAsAGrid) {
    // The window is copied out of the snapshot, because a reference into the temporary result
    // would dangle after this statement.
    const WindowModel five =
        PresetBuilder::build(WorkspacePreset::sshFleet, options(4, numbered("h", 5))).windows[0];
    const TabModel& first = five.tabs[0];
    EXPECT_EQ(first.layout.axis(), SplitAxis::vertical); // 2 x 2
    ASSERT_EQ(first.layout.children().size(), 2u);
    EXPECT_EQ(first.layout.children()[0].paneCount(), 2u);
    EXPECT_EQ(first.focusedPane, first.panes[0].id);
    EXPECT_EQ(first.panes[0].customTitle, "h1");
    // A lone pane is the layout root itself, not a split with a single child.
    EXPECT_EQ(five.tabs[1].layout, LayoutNode::leaf(five.tabs[1].panes[0].id));
    EXPECT_EQ(five.tabs[1].panes[0].customTitle, "h5");

    const TabModel three =
        PresetBuilder::build(WorkspacePreset::sshFleet, options(8, numbered("h", 3))).windows[0].tabs[0];
    // Three hosts make a row of two above a row of one, and that last row is a bare pane. The
    // grid3 preset differs: it puts its three panes in a single row.
    ASSERT_EQ(three.layout.children().size(), 2u);
    EXPECT_EQ(three.layout.children()[0].paneCount(), 2u);
    EXPECT_TRUE(three.layout.children()[1].isPane());
}

TEST(WorkspacePresets, AgentCommandCenterKeepsOneFewerAgentThanTheBound) {
    struct Case {
        const char* name;
        std::vector<std::string> commands;
        std::int64_t maxPanes;
        std::vector<std::optional<std::string>> lines; // per agent: its command line, or none for a shell
    };
    // The supervisor takes one place of the bound, so 8 leaves room for 7 of the ten agents. At
    // least one agent is kept even with a bound of 1, which makes two panes in all. Without
    // commands there are up to three shells: 3 for a bound of 4 or 8, and 1 for a bound of 2. An
    // empty entry becomes a shell in its own place, so later agents keep their numbers.
    const std::vector<Case> cases{
        {"no commands", {}, 4, {std::nullopt, std::nullopt, std::nullopt}},
        {"no commands, large bound", {}, 8, {std::nullopt, std::nullopt, std::nullopt}},
        {"bound of one", {"/usr/bin/claude", "/usr/bin/codex"}, 1, {"/usr/bin/claude"}},
        {"bound of two", {}, 2, {std::nullopt}},
        {"ten commands, bound eight",
         numbered("/opt/agent", 10),
         8,
         {"/opt/agent1", "/opt/agent2", "/opt/agent3", "/opt/agent4", "/opt/agent5", "/opt/agent6",
          "/opt/agent7"}},
        {"empty entry keeps its place", {"/bin/a", "", "/bin/c"}, 8, {"/bin/a", std::nullopt, "/bin/c"}},
        {"paths are quoted",
         {"/Tools/My Agent/run", "/bin/x;rm -rf ~"},
         8,
         {"/Tools/My\\ Agent/run", "/bin/x\\;rm\\ -rf\\ \\~"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WorkspaceSnapshot snapshot = PresetBuilder::build(WorkspacePreset::agentCommandCenter,
                                                                options(c.maxPanes, {"ignored"}, c.commands));
        const TabModel& tab = snapshot.windows.at(0).tabs.at(0);
        EXPECT_EQ(tab.customTitle, "Agent Command Center");
        // The extra pane is the supervisor, which comes first. The assertion also covers the index
        // + 1 access in the loop below.
        ASSERT_EQ(tab.panes.size(), c.lines.size() + 1);
        const PaneDescriptor& supervisor = tab.panes[0];
        EXPECT_EQ(supervisor.role, "supervisor");
        EXPECT_FALSE(supervisor.customTitle);
        EXPECT_EQ(tab.focusedPane, supervisor.id);
        for (std::size_t index = 0; index < c.lines.size(); ++index) {
            const PaneDescriptor& agent = tab.panes[index + 1];
            EXPECT_EQ(agent.customTitle, "Agent " + std::to_string(index + 1));
            EXPECT_EQ(agent.role, "agent");
            EXPECT_EQ(agent.workingDirectory, "/work");
            // The command is compared in its quoted form, where a space, a semicolon and a tilde
            // in the path each get a backslash, so the whole entry stays one word for a shell.
            EXPECT_EQ(agent.kind,
                      c.lines[index] ? SessionKind::command(*c.lines[index]) : SessionKind::localShell());
        }
        EXPECT_EQ(tab.layout.axis(), SplitAxis::horizontal);
        EXPECT_EQ(tab.layout.fractions(), (std::vector<double>{0.45, 0.55}));
        // With one agent the right side is that pane itself; with several it is a split holding
        // the column.
        EXPECT_EQ(tab.layout.children()[1].isPane(), c.lines.size() == 1);
    }
}

TEST(WorkspacePresets, DualMonitorUsesTheSecondDisplayWhenThereIsOne) {
    // Counts of 0 and 1 put both windows on slot 0, and from 2 upward the second window goes to
    // slot 1. A third display changes nothing.
    for (std::int64_t screens : {0, 1, 2, 3}) {
        SCOPED_TRACE(screens);
        const WorkspaceSnapshot snapshot =
            PresetBuilder::build(WorkspacePreset::dualMonitor, options(1, {"h"}, {"a"}, screens));
        ASSERT_EQ(snapshot.windows.size(), 2u);
        EXPECT_EQ(snapshot.windows[0].screenSlot, 0);
        EXPECT_EQ(snapshot.windows[1].screenSlot, screens >= 2 ? 1 : 0);
        const TabModel& work = snapshot.windows[0].tabs.at(0);
        EXPECT_EQ(work.customTitle, "Work");
        EXPECT_EQ(work.layout.fractions(), (std::vector<double>{0.62, 0.38}));
        EXPECT_EQ(work.panes.at(0).role, "code");
        EXPECT_EQ(work.panes.at(1).role, "tests");
        const TabModel& monitoring = snapshot.windows[1].tabs.at(0);
        EXPECT_EQ(monitoring.customTitle, "Monitoring");
        EXPECT_EQ(monitoring.layout.axis(), SplitAxis::vertical);
        EXPECT_EQ(monitoring.panes.at(0).role, "logs");
        EXPECT_EQ(monitoring.panes.at(1).role, "monitor");
        EXPECT_EQ(monitoring.focusedPane, monitoring.panes[0].id);
        // Two windows of two panes each are built although the bound is 1, so this preset does not
        // shrink.
        EXPECT_EQ(snapshot.paneCount(), 4u);
    }
}

TEST(WorkspacePresets, GridPresetsHoldTheirPanesUpToTheBound) {
    struct Case {
        WorkspacePreset preset;
        std::int64_t maxPanes;
        std::vector<std::size_t> rows; // panes per row
    };
    // Up to three panes share one row, and the larger grids here split evenly into two. The last
    // entry cuts grid8 to a bound of 3, which gives one row of three, while the tab keeps the
    // title of the full preset.
    const std::vector<Case> cases{
        {WorkspacePreset::fourPanes, 4, {2, 2}}, {WorkspacePreset::grid2, 2, {2}},
        {WorkspacePreset::grid3, 3, {3}},        {WorkspacePreset::grid6, 6, {3, 3}},
        {WorkspacePreset::grid8, 8, {4, 4}},     {WorkspacePreset::grid8, 3, {3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << caseText(c.preset) << " bound " << c.maxPanes);
        const TabModel tab = PresetBuilder::build(c.preset, options(c.maxPanes)).windows.at(0).tabs.at(0);
        EXPECT_EQ(tab.customTitle, title(c.preset));
        std::vector<std::size_t> rows;
        // The layout has two shapes: a single row is a horizontal split of panes, while several
        // rows form a vertical split whose children are the rows. The row count therefore decides
        // how the panes are counted.
        if (c.rows.size() == 1) {
            EXPECT_EQ(tab.layout.axis(), SplitAxis::horizontal);
            rows.push_back(tab.layout.paneCount());
        } else {
            EXPECT_EQ(tab.layout.axis(), SplitAxis::vertical);
            for (const LayoutNode& row : tab.layout.children()) {
                rows.push_back(row.paneCount());
            }
        }
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(tab.panes.size(), tab.layout.paneCount());
        for (const PaneDescriptor& pane : tab.panes) {
            EXPECT_FALSE(pane.role);
            EXPECT_EQ(pane.kind, SessionKind::localShell());
        }
    }
}

} // namespace
} // namespace ravlen
