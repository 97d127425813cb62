// The command palette's entries, gathered from a real model on a temporary data folder, with the tool
// locator limited to a folder of the test's own.

#include "AppCore/ToolLocator.h"
#include "DesignSystem/ThemeCatalog.h"
#include "Support/ShellEscaping.h"
#include "common/AppTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace ravlen::testing {
namespace {

namespace fs = std::filesystem;

// Each test sets up screens, state and stub tools, gathers the entries once with itemsFor, then
// looks them up by id and runs their callbacks. The entries are a snapshot: what a test changes
// after gathering shows how a callback copes with a state that has moved on.
class PaletteItems : public ::testing::Test, public ModelFixture {
protected:
    // The tool folder has to exist before installStub can write into it. One display with id 1 is
    // the default; a test that wants a second adds it before makeModel.
    PaletteItems() {
        fs::create_directories(tools());
        screens = {ScreenDescriptor(1, "Left", Rect{0, 0, 1600, 1000}, Rect{0, 0, 1600, 960}, 1, true)};
    }

    // A folder whose name the shell would split and expand if it were not quoted.
    fs::path tools() const { return fs::path(folder.path()) / "my tools $HOME"; }
    // Records lie beside the tool folder, not in it, so they can never be taken for tools.
    fs::path record(const std::string& tool) const { return fs::path(folder.path()) / (tool + ".args"); }

    // Only the test's tool folder answers, so tools installed on this machine never show.
    ToolLocator locator() {
        // The closing slash makes the prefix test stop at the folder's own name: a sibling whose
        // name merely starts the same does not match. The string is captured by value because the
        // lambda outlives this call, while the other two lambdas need the fixture itself to stay
        // alive.
        const std::string only = tools().string() + "/";
        return ToolLocator(scheduler, {[this] { return std::optional<std::string>(tools().string()); },
                                       [this] { return home().string(); },
                                       [only](const std::string& file) {
                                           // rfind with position 0 can match at the start only, so
                                           // this is a prefix test. The file must also be
                                           // executable, which is why installStub sets the
                                           // permissions.
                                           return file.rfind(only, 0) == 0 &&
                                                  AgentCLICatalog::isExecutableFile(file);
                                       }});
    }

    // A tool that writes the words it was given to its record file.
    void installStub(const std::string& name) {
        const fs::path path = tools() / name;
        // "$*" joins the words with single spaces and printf adds no newline, so the record can be
        // compared exactly: "attach -c ravlen" is stored as those 16 characters. With no words the
        // file is still created, but empty. The stream is a temporary and closes at the end of the
        // statement, so the script is complete before it is run.
        std::ofstream(path) << "#!/bin/sh\nprintf '%s' \"$*\" > '" << record(name).string() << "'\n";
        fs::permissions(path, fs::perms::owner_all);
    }

    // A missing record also reads as an empty string, so a caller that expects no words must first
    // check that the file exists.
    std::string recorded(const std::string& tool) const {
        std::ifstream file(record(tool));
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The locator ends with this call, while the entries are run later, so they must not depend on
    // it.
    std::vector<PaletteItem> itemsFor(WindowState& window) {
        ToolLocator tools = locator();
        return model->paletteItems(window, tools);
    }

    // The result points into the given vector and holds as long as that vector is unchanged. Null
    // means no such entry; tests that use the result unchecked rely on the entry being there.
    static const PaletteItem* find(const std::vector<PaletteItem>& items, const std::string& id) {
        for (const PaletteItem& item : items)
            if (item.id == id)
                return &item;
        return nullptr;
    }

    // The ids keep the order of the list, so comparing the result with a vector checks order as
    // well as content.
    static std::vector<std::string> withPrefix(const std::vector<PaletteItem>& items,
                                               const std::string& prefix) {
        std::vector<std::string> ids;
        for (const PaletteItem& item : items)
            if (item.id.rfind(prefix, 0) == 0)
                ids.push_back(item.id);
        return ids;
    }

    // shellTab brings the first pane, so the loop starts at 1 and 3 panes take two splits, each of
    // the newest pane. Focus then goes back to the first pane, which the tests on focus and on the
    // goto entries count on.
    WindowState& openShellWindow(std::size_t panes = 1) {
        TabModel tab = shellTab();
        for (std::size_t index = 1; index < panes; ++index) {
            PaneDescriptor pane{PaneID::random(), SessionKind::localShell(), "", std::nullopt, "", false};
            tab.split(tab.panes.back().id, SplitAxis::horizontal, pane, false);
        }
        tab.focusedPane = tab.panes.front().id;
        return *model->windows().openWindow(std::vector<TabModel>{tab});
    }
};

// The source of an entry: its id up to the last dot ("screen.new.1" is "screen.new").
std::string sourceOf(const std::string& id) {
    // Without a dot rfind gives npos, and substr then keeps the whole id.
    return id.substr(0, id.rfind('.'));
}

TEST_F(PaletteItems, SourcesComeInOrderWithTheirIdPrefixes) {
    // The second display must be in the list before the model is made.
    screens.push_back(
        ScreenDescriptor(2, "Right", Rect{1600, 0, 1600, 1000}, Rect{1600, 0, 1600, 960}, 1, false));
    makeModel();
    model->state().setSnippets({Snippet{Uuid::random(), "Greet", "echo hi", "", false}});
    model->state().setManualHosts({SSHHostProfile{Uuid::random(), "Box", "127.0.0.1"}});
    WindowState& window = openShellWindow(2);
    // Saved while the two-pane window is the only one open, which gives the "2 sessions" checked
    // below. The other window opens afterwards so that it does not count.
    model->windows().saveCurrentWorkspace("Saved");
    WindowState& other = openShellWindow();
    // The stubs must be in place before itemsFor, because tools are looked for while the entries
    // are gathered.
    installStub("tmux");
    installStub("zellij");
    installStub("aider");

    const auto items = itemsFor(window);
    // Neighbouring entries of one source are folded into one, so its length does not matter here
    // but its place does. A source that comes back later is listed again: screen.new.1,
    // screen.move.1, screen.new.2, screen.move.2 give four items, not two.
    std::vector<std::string> sources;
    for (const PaletteItem& item : items)
        if (sources.empty() || sources.back() != sourceOf(item.id))
            sources.push_back(sourceOf(item.id));
    // The two displays alternate: a new window on one, then moving there.
    const std::vector<std::string> expected{
        "action", "preset", "workspace",  "ssh",         "snippet",    "shell",       "agent", "tmux",
        "zellij", "theme",  "screen.new", "screen.move", "screen.new", "screen.move", "merge", "goto"};
    EXPECT_EQ(sources, expected);
    // The action and preset counts are written out, so adding or removing one means changing these
    // numbers. The theme count follows the catalogue.
    EXPECT_EQ(withPrefix(items, "action.").size(), 65u);
    EXPECT_EQ(withPrefix(items, "preset.").size(), 9u);
    EXPECT_EQ(withPrefix(items, "theme.").size(), ThemeCatalog::all().size());
    // The window the palette belongs to is not offered as its own merge partner.
    EXPECT_EQ(withPrefix(items, "merge."), std::vector<std::string>{"merge." + other.id().description()});

    const PaletteItem* newTab = find(items, "action.newTab");
    ASSERT_NE(newTab, nullptr);
    EXPECT_EQ(newTab->title, "New Tab");
    EXPECT_EQ(newTab->subtitle, "Shell");
    // Two checks on one value: the first ties the text to the chord the settings give, the second
    // pins what the user reads by default.
    EXPECT_EQ(newTab->shortcut, AppActions::chord(AppAction::newTab, model->state().settings())->symbolic());
    EXPECT_EQ(newTab->shortcut, "Ctrl+Shift+T");
    const PaletteItem* workspace =
        find(items, "workspace." + model->state().savedWorkspaces().front().id.text());
    ASSERT_NE(workspace, nullptr);
    EXPECT_EQ(workspace->title, "Open Workspace: Saved");
    EXPECT_EQ(workspace->subtitle, "2 sessions \u2014 starts new processes");
    const PaletteItem* host = find(items, "ssh." + model->state().manualHosts().front().id.text());
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->title, "SSH: Box");
    EXPECT_EQ(host->subtitle, "OpenSSH");
    const PaletteItem* display = find(items, "screen.new.2");
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->title, "New Window on Right");
    EXPECT_EQ(display->subtitle, "Display");
}

TEST_F(PaletteItems, AUserBindingIsTheShortcutShown) {
    makeModel();
    AppSettings settings = model->state().settings();
    // The shown text is built from the parsed chord, not copied from the setting: "cmd" becomes
    // Super and Shift is put before it. The settings are changed on a copy, so they take effect
    // only through setSettings.
    settings.keyBindings["newTab"] = *KeyChord::parse("cmd+shift+y");
    model->state().setSettings(settings);
    WindowState& window = openShellWindow();
    const auto items = itemsFor(window);
    EXPECT_EQ(find(items, "action.newTab")->shortcut, "Shift+Super+Y");
}

TEST_F(PaletteItems, OneWindowAndOneDisplayGiveNoMergeButBothDisplayEntries) {
    makeModel();
    WindowState& window = openShellWindow();
    const auto items = itemsFor(window);
    EXPECT_TRUE(withPrefix(items, "merge.").empty());
    // A single display still offers both entries, the move included.
    EXPECT_EQ(withPrefix(items, "screen."), (std::vector<std::string>{"screen.new.1", "screen.move.1"}));
}

TEST_F(PaletteItems, TheFocusedPaneIsLeftOutAndItsTabNeighboursAreIn) {
    makeModel();
    WindowState& window = openShellWindow(3);
    WindowState& other = openShellWindow();
    // openShellWindow focused the first of the three, so the expected ids are those of panes[1],
    // panes[2] and then the single pane of the other window. That is why expected.front() is
    // compared with panes[1] below.
    const std::vector<PaneID> panes = window.allPanes();
    const auto items = itemsFor(window);
    std::vector<std::string> expected;
    for (const PaneID& pane : panes)
        if (pane != window.focusedPane())
            expected.push_back("goto." + pane.description());
    expected.push_back("goto." + other.allPanes().front().description());
    EXPECT_EQ(withPrefix(items, "goto."), expected);
    EXPECT_EQ(find(items, expected.front())->title, "Go to Session: " + model->paneTitle(panes[1]));
    EXPECT_EQ(find(items, expected.front())->subtitle, model->tabTitle(window.tabs().front()));
}

TEST_F(PaletteItems, GoingToAPaneOfAnotherWindowFocusesItThereAndRaisesThatWindow) {
    makeModel();
    WindowState& window = openShellWindow();
    WindowState& other = openShellWindow(2);
    // The last pane is chosen because the first one already has the focus there, and the test
    // would otherwise pass without any change.
    const PaneID target = other.allPanes().back();
    // The newest controller belongs to the window opened last. Opening may already have shown it,
    // so the count is taken before the callback and compared as a difference of one.
    const int shows = controllers.back()->shows;
    const auto items = itemsFor(window);
    find(items, "goto." + target.description())->run();
    EXPECT_EQ(other.focusedPane(), target);
    EXPECT_EQ(controllers.back()->shows, shows + 1);
}

TEST_F(PaletteItems, ALightThemeWhileDarkSwitchesTheAppearance) {
    makeModel();
    AppSettings settings = model->state().settings();
    // Dark is set explicitly, so the change to light below can only come from the entry.
    settings.appearance = AppearanceMode::dark;
    model->state().setSettings(settings);
    WindowState& window = openShellWindow();
    const auto light = std::find_if(ThemeCatalog::all().begin(), ThemeCatalog::all().end(),
                                    [](const TerminalTheme& theme) { return !theme.isDark; });
    ASSERT_NE(light, ThemeCatalog::all().end());
    const auto items = itemsFor(window);
    const PaletteItem* item = find(items, "theme." + light->id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->subtitle, "Light");
    item->run();
    EXPECT_EQ(model->state().settings().appearance, AppearanceMode::light);
    // The theme goes into the light slot, so the switch of appearance is what brings it into use.
    EXPECT_EQ(model->state().settings().lightThemeID, light->id);
}

TEST_F(PaletteItems, AHostOpensAnSshPaneNamedByItsLabel) {
    makeModel();
    const SSHHostProfile profile{Uuid::random(), "Loopback box", "127.0.0.1"};
    model->state().setManualHosts({profile});
    WindowState& window = openShellWindow();
    const auto items = itemsFor(window);
    find(items, "ssh." + profile.id.text())->run();
    ASSERT_EQ(window.tabs().size(), 2u);
    // The new tab's pane has taken the focus, so the focused pane is the one the entry opened.
    const PaneID pane = *window.focusedPane();
    // The kind carries the address together with the profile's id, while the title shown is the
    // profile's label and not the address.
    EXPECT_EQ(model->windows().descriptor(pane)->kind, SessionKind::ssh("127.0.0.1", profile.id));
    EXPECT_EQ(model->paneTitle(pane), "Loopback box");
}

TEST_F(PaletteItems, TheFleetPresetAndSnippetsAskThroughTheirSheets) {
    makeModel();
    const Snippet snippet{Uuid::random(), "Greet", "echo {{name}}", "", false};
    model->state().setSnippets({snippet});
    WindowState& window = openShellWindow();
    const auto items = itemsFor(window);
    find(items, "preset.sshFleet")->run();
    ASSERT_TRUE(window.sheet());
    EXPECT_EQ(window.sheet()->id(), "fleet");
    // The fleet preset puts its sheet on the window it was asked from and opens no window yet.
    EXPECT_EQ(model->windows().list().size(), 1u);
    // The fleet sheet is still up, so this also shows that the snippet's sheet takes its place.
    // get_if gives null for a sheet of another kind, which the check below would catch.
    find(items, "snippet." + snippet.id.text())->run();
    ASSERT_TRUE(window.sheet());
    const auto* run = std::get_if<SheetKind::Snippet>(&window.sheet()->value);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->run.snippetID, snippet.id);
    EXPECT_EQ(run->run.pane, window.focusedPane());
}

TEST_F(PaletteItems, ToolsAbsentGiveNoEntries) {
    makeModel();
    WindowState& window = openShellWindow();
    const auto items = itemsFor(window);
    EXPECT_EQ(find(items, "tmux.attach"), nullptr);
    EXPECT_EQ(find(items, "zellij.attach"), nullptr);
    EXPECT_TRUE(withPrefix(items, "agent.").empty());
    // Presets do not depend on the tools found: there are nine here, just as with all three stubs
    // installed.
    EXPECT_EQ(withPrefix(items, "preset.").size(), 9u);
}

TEST_F(PaletteItems, ToolsInAFolderOfShellCharactersRunWithTheirOwnWords) {
    makeModel();
    for (const char* tool : {"tmux", "zellij", "aider"})
        installStub(tool);
    WindowState& window = openShellWindow();
    const auto items = itemsFor(window);
    ASSERT_NE(find(items, "tmux.attach"), nullptr);
    // The subtitle shows the path as it is, unquoted; quoting belongs to the command that is run.
    EXPECT_EQ(find(items, "tmux.attach")->subtitle,
              "Real persistence across app restarts is provided by tmux (" + (tools() / "tmux").string() +
                  ")");
    EXPECT_EQ(find(items, "zellij.attach")->subtitle, (tools() / "zellij").string());
    const PaletteItem* agent = find(items, "agent.aider");
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->title, "Run Agent CLI: Aider");
    EXPECT_EQ(agent->subtitle, (tools() / "aider").string() + " \u2014 in a new pane, with its own PTY");

    struct Case {
        std::string id;
        std::string tool;
        std::string words;
    };
    // The order counts. The agent comes last and splits the tab in front, the one the zellij entry
    // opened, so the last tab ends with two panes.
    const std::vector<Case> cases{{"tmux.attach", "tmux", "new-session -A -s ravlen"},
                                  {"zellij.attach", "zellij", "attach -c ravlen"},
                                  {"agent.aider", "aider", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // Read anew for each case, since every entry moves the focus to the pane it opens.
        const auto before = window.focusedPane();
        find(items, c.id)->run();
        const auto pane = window.focusedPane();
        ASSERT_TRUE(pane && pane != before);
        // No view is there to start the session, so the test starts it itself.
        model->panes().startIfNeeded(*pane);
        // The file is waited for first because a missing record reads as "", which is just what
        // the agent case expects. The words are then waited for separately, as the shell creates
        // the file before printf has written to it.
        EXPECT_TRUE(waitUntil([&] { return fs::exists(record(c.tool)); }));
        EXPECT_TRUE(waitUntil([&] { return recorded(c.tool) == c.words; })) << recorded(c.tool);
    }
    // The agent ran beside the pane it was asked from, in the same tab.
    EXPECT_EQ(window.tabs().back().layout.panes().size(), 2u);
}

TEST_F(PaletteItems, TheAgentPresetOpensTheDetectedAgents) {
    makeModel();
    installStub("aider");
    WindowState& window = openShellWindow();
    const auto items = itemsFor(window);
    find(items, "preset.agentCommandCenter")->run();
    ASSERT_EQ(model->windows().list().size(), 2u);
    // The command must hold the escaped path: the folder's name has a space and a dollar sign, and
    // a shell would take the bare path apart.
    const SessionKind expected =
        SessionKind::command(ShellEscaping::escapePath((tools() / "aider").string()));
    // One pane with the agent is enough; what the preset puts in the others is left open.
    bool found = false;
    for (const PaneID& pane : model->windows().list().back()->allPanes())
        found = found || model->windows().descriptor(pane)->kind == expected;
    EXPECT_TRUE(found);
}

TEST_F(PaletteItems, AnAgentWithoutAFocusedPaneDoesNothing) {
    makeModel();
    installStub("aider");
    WindowState& window = openShellWindow();
    const auto items = itemsFor(window);
    // The focus is taken away after the entries were gathered, so the callback has to look for it
    // when it runs. The copy of the tabs is made after this change, so the comparison covers the
    // callback alone.
    window.updateTab(0, [](TabModel& tab) { tab.focusedPane = std::nullopt; });
    const auto tabsBefore = window.tabs();
    find(items, "agent.aider")->run();
    EXPECT_EQ(window.tabs(), tabsBefore);
}

TEST_F(PaletteItems, ACallbackAfterItsWindowClosedDoesNothing) {
    makeModel();
    openShellWindow();
    WindowState& second = openShellWindow();
    const auto items = itemsFor(second);
    // The entries were gathered for this window and outlive it. From here on its reference must
    // not be used.
    model->windows().closeWindow(second, true);
    ASSERT_EQ(model->windows().list().size(), 1u);
    const WindowState& first = *model->windows().list().front();
    const auto tabsBefore = first.tabs();
    // Three kinds of callback are tried: one that opens panes, one that shows a sheet and one that
    // moves the window. None may fall back on the window that is left.
    for (const char* id : {"preset.grid2", "preset.sshFleet", "screen.move.1"})
        find(items, id)->run();
    for (const std::string& id : withPrefix(items, "shell."))
        find(items, id)->run();
    EXPECT_EQ(model->windows().list().size(), 1u);
    EXPECT_EQ(first.tabs(), tabsBefore);
    EXPECT_FALSE(first.sheet());
}

TEST_F(PaletteItems, CallbacksOutlivingTheModelDoNothing) {
    makeModel();
    WindowState& window = openShellWindow();
    const auto items = itemsFor(window);
    // This ends the windows too, so the reference above is dead as well. There is nothing left to
    // compare: the test passes if every callback returns without touching the model.
    model.reset();
    for (const PaletteItem& item : items)
        item.run();
}

} // namespace
} // namespace ravlen::testing
