/*
 * Checks the concrete stores gathered in SessionStores: their paths and versions, the migration
 * and repair of the last session, the starter snippets, round trips and the shared size bound. The
 * helpers build panes, tabs and windows with random ids, while envelope and writeFile put raw text
 * on disk past the stores' own save, which is how old or damaged files are set up. Tests that
 * touch the disk build their SessionStores over a TemporaryDirectory of their own, so no file
 * passes from one test to another.
 */
#include "StoreTestFiles.h"
#include "common/StoreLimitCheck.h"
#include "common/TemporaryDirectory.h"

#include "SessionStore/SessionStores.h"
#include "SessionStore/SnippetJson.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace ravlen {
namespace {

namespace fs = std::filesystem;
using json::Json;
using storetest::folderEntries;
using storetest::readFile;
using storetest::writeFile;
using test::TemporaryDirectory;

// Draws a fresh id on each call, so two panes built alike still differ. An empty title leaves
// customTitle at its default instead of storing an empty text.
PaneDescriptor pane(std::string title = "") {
    PaneDescriptor descriptor;
    descriptor.id = PaneID::random();
    descriptor.kind = SessionKind::localShell();
    if (!title.empty()) {
        descriptor.customTitle = title;
    }
    return descriptor;
}

TabModel tabWithOnePane() {
    return TabModel::single(pane("shell"));
}

// A tab whose layout names a pane it has no descriptor for: repair leaves it without panes.
TabModel emptyTab() {
    TabModel tab = TabModel::single(pane());
    tab.panes.clear();
    return tab;
}

WindowModel window(std::vector<TabModel> tabs, std::optional<TabID> selected = std::nullopt) {
    WindowModel model = WindowModel::make(WindowID::random(), std::move(tabs));
    // Overwrites whatever make selected, even with nothing, so that a test can store a window that
    // has no selection and watch the load repair it.
    model.selectedTab = selected;
    model.frame = Rect{100, 120, 1040, 680};
    return model;
}

// Takes the version as an argument, so a test can write a version 1 last session although the
// store itself now saves version 2.
std::string envelope(int version, const Json& payload) {
    return json::dump(Json{{"schemaVersion", version}, {"payload", payload}}, 2);
}

// Cuts to whole seconds, so a time that has been through a store can be compared with clock
// readings taken around it without its fraction mattering.
std::int64_t secondsOf(SystemTime time) {
    return std::chrono::duration_cast<std::chrono::seconds>(time.time_since_epoch()).count();
}

TEST(SessionStores, EachStoreHasItsFileAndVersion) {
    const SessionStores stores(StoreLocations(fs::path("/data/Ravlen")));
    EXPECT_EQ(stores.locations.root, "/data/Ravlen");
    EXPECT_EQ(stores.settings.path, "/data/Ravlen/settings.json");
    EXPECT_EQ(stores.settings.currentVersion, 1);
    EXPECT_EQ(stores.lastSession.path, "/data/Ravlen/last-session.json");
    EXPECT_EQ(stores.lastSession.currentVersion, 2);
    // One step, keyed by the version it starts from, is enough to lead from 1 to the current
    // version 2.
    EXPECT_EQ(stores.lastSession.migrations.size(), 1u);
    EXPECT_TRUE(stores.lastSession.migrations.contains(1));
    EXPECT_EQ(stores.workspaces.path, "/data/Ravlen/workspaces.json");
    EXPECT_EQ(stores.workspaces.currentVersion, 1);
    EXPECT_EQ(stores.snippets.path, "/data/Ravlen/snippets.json");
    EXPECT_EQ(stores.snippets.currentVersion, 1);
    EXPECT_EQ(stores.history.path, "/data/Ravlen/history.jsonl");
    EXPECT_EQ(stores.history.maximumEntries, 5000u);
}

// A version 1 payload is a bare array of windows. The load has to supply what that form lacks: a
// name, an id that is not nil and a time of saving.
TEST(SessionStores, VersionOneLastSessionMigratesAndStaysVersionOneOnDisk) {
    TemporaryDirectory folder;
    const SessionStores stores{StoreLocations(folder.path())};
    const TabModel first = tabWithOnePane();
    const TabModel second = tabWithOnePane();
    // The first window has no selection, so the load must pick its first tab; the second selects
    // its second tab, which must come through untouched.
    const std::vector<WindowModel> windows = {window({tabWithOnePane()}, std::nullopt),
                                              window({first, second}, second.id)};
    Json array = Json::array();
    for (const WindowModel& model : windows) {
        array.push_back(model.toJson());
    }
    const std::string original = envelope(1, array);
    writeFile(stores.locations.lastSession(), original);

    // The old form holds no time, so the migrated savedAt is taken from the clock during the load.
    // These two readings bracket it.
    const auto before = std::chrono::system_clock::now();
    const std::optional<WorkspaceSnapshot> snapshot = stores.loadLastSession().value();
    const auto after = std::chrono::system_clock::now();

    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->name, "Last Session");
    EXPECT_NE(snapshot->id, Uuid());
    ASSERT_EQ(snapshot->windows.size(), 2u);
    EXPECT_EQ(snapshot->windows[0].selectedTab, windows[0].tabs[0].id) << "repaired as it loads";
    EXPECT_EQ(snapshot->windows[0].tabs, windows[0].tabs);
    EXPECT_EQ(snapshot->windows[1], windows[1]);
    EXPECT_GE(secondsOf(snapshot->savedAt), secondsOf(before));
    EXPECT_LE(secondsOf(snapshot->savedAt), secondsOf(after));
    // Loading migrates in memory and leaves the version 1 text alone; the explicit save below is
    // what turns the file into version 2.
    EXPECT_EQ(readFile(stores.locations.lastSession()), original);

    ASSERT_TRUE(stores.lastSession.save(*snapshot).ok());
    EXPECT_EQ(Json::parse(readFile(stores.locations.lastSession()))["schemaVersion"], 2);
    EXPECT_EQ(stores.loadLastSession().value(), snapshot);
}

TEST(SessionStores, VersionOneLastSessionThatIsNotAListIsSetAside) {
    TemporaryDirectory folder;
    const SessionStores stores{StoreLocations(folder.path())};
    // The envelope is well formed and its version is known. What gets refused is the payload, an
    // object where version 1 has an array.
    writeFile(stores.locations.lastSession(), envelope(1, Json{{"windows", Json::array()}}));
    const LoadOutcome<WorkspaceSnapshot> outcome = stores.loadLastSession();
    EXPECT_FALSE(outcome.value().has_value());
    const auto entries = folderEntries(folder.path());
    ASSERT_EQ(entries.size(), 1u);
    // A search backwards from position 0 can match at index 0 or not at all, which makes this a
    // test for the prefix. The suffix depends on the clock and is left open.
    EXPECT_EQ(entries[0].rfind("last-session.json.unreadable-", 0), 0u) << entries[0];
    // The caller learns where the file went, to tell the user.
    ASSERT_NE(outcome.recoveredCase(), nullptr);
    ASSERT_TRUE(outcome.recoveredCase()->backup.has_value());
    EXPECT_EQ(outcome.recoveredCase()->backup->filename().string(), entries[0]);
}

// Cases are stored through lastSession.save and read through loadLastSession, the call whose
// result has empty tabs and empty windows taken out and selections put right.
TEST(SessionStores, LastSessionKeepsOnlyWindowsWithTabsAndAValidSelection) {
    const TabModel first = tabWithOnePane();
    const TabModel second = tabWithOnePane();
    const TabModel dropped = emptyTab();
    struct Case {
        std::string name;
        std::vector<WindowModel> windows;
        std::optional<std::vector<std::optional<TabID>>> expectedSelections; // nullopt: nothing restored
    };
    // In the first case the selected tab is dropped, so the selection falls to the first tab that
    // remains. In the third the selected tab is kept and stays selected, although it is not the
    // first. In the fourth the first window loses both its tabs and goes with them, so two stored
    // windows give one selection.
    const std::vector<Case> cases = {
        {"selection names a dropped tab", {window({dropped, first, second}, dropped.id)}, {{first.id}}},
        {"no selection", {window({first, second})}, {{first.id}}},
        {"selection names a kept later tab", {window({first, dropped, second}, second.id)}, {{second.id}}},
        {"window of empty tabs only",
         {window({emptyTab(), emptyTab()}, first.id), window({second})},
         {{second.id}}},
        {"every window empty", {window({emptyTab()})}, std::nullopt},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        TemporaryDirectory folder;
        const SessionStores stores{StoreLocations(folder.path())};
        // A time in whole seconds has no fraction for the round trip to lose, so savedAt can be
        // compared exactly further down.
        const WorkspaceSnapshot stored{Uuid::random(), "Last Session", testCase.windows,
                                       SystemTime(std::chrono::seconds(1714566600))};
        ASSERT_TRUE(stores.lastSession.save(stored).ok());
        const std::string onDisk = readFile(stores.locations.lastSession());

        const LoadOutcome<WorkspaceSnapshot> outcome = stores.loadLastSession();
        const std::optional<WorkspaceSnapshot> restored = outcome.value();

        EXPECT_EQ(readFile(stores.locations.lastSession()), onDisk) << "the repair is not written back";
        // With every window gone the caller gets the same outcome as for an absent file, though
        // the file is still there and was not set aside.
        if (!testCase.expectedSelections) {
            EXPECT_TRUE(outcome.isMissing()) << "nothing to restore is no damage";
            continue;
        }
        ASSERT_TRUE(restored.has_value());
        EXPECT_EQ(restored->id, stored.id);
        EXPECT_EQ(restored->savedAt, stored.savedAt);
        // Collected in window order, so the comparison at the end checks the number of windows,
        // their order and their selections in one go.
        std::vector<std::optional<TabID>> selections;
        for (const WindowModel& model : restored->windows) {
            selections.push_back(model.selectedTab);
            for (const TabModel& tab : model.tabs) {
                EXPECT_FALSE(tab.isEmpty());
            }
        }
        EXPECT_EQ(selections, *testCase.expectedSelections);
    }
}

TEST(SessionStores, StarterSnippetsAreFiveFixedTemplatesMadeOncePerRun) {
    const std::vector<Snippet>& starters = SessionStores::starterSnippets();
    struct Expected {
        std::string name;
        std::vector<SnippetVariable> variables;
    };
    // Variables are listed in the order in which they stand in the template, and one without a
    // default, such as file, has an empty text.
    const std::vector<Expected> expected = {
        {"Find large files", {{"path", "."}, {"size", "100M"}}},
        {"Git log graph", {{"count", "30"}}},
        {"Listening ports", {}},
        {"Tail a log", {{"lines", "200"}, {"file", ""}}},
        {"Disk usage by folder", {{"path", "."}}},
    };
    ASSERT_EQ(starters.size(), expected.size());
    for (std::size_t index = 0; index < expected.size(); ++index) {
        SCOPED_TRACE(expected[index].name);
        EXPECT_EQ(starters[index].name, expected[index].name);
        EXPECT_EQ(starters[index].variables(), expected[index].variables);
        EXPECT_FALSE(starters[index].isFavorite);
        // The first starter alone carries a note: for index 0 the right side is false, for the
        // others it is true.
        EXPECT_EQ(starters[index].note.empty(), index != 0);
    }
    EXPECT_EQ(starters[4].templateText, "du -sh {{path:.}}/* | sort -h");
    // Comparing addresses shows that later calls hand out the same list. The ids of the starters
    // therefore stay the same within a run, which a list built anew on each call could not
    // promise.
    EXPECT_EQ(&SessionStores::starterSnippets(), &starters);
    EXPECT_NE(starters[0].id, starters[1].id);
}

// Three states of the file have to stay apart: absent, present with an empty list, and present
// with entries. If an empty list were reported as missing, a user who deleted every snippet would
// get the starters back.
TEST(SessionStores, SnippetsFileDecidesBetweenStartersAndTheUsersList) {
    TemporaryDirectory folder;
    const SessionStores stores{StoreLocations(folder.path())};
    EXPECT_TRUE(stores.snippets.load().isMissing()) << "the caller falls back to the starters";

    ASSERT_TRUE(stores.snippets.save({}).ok());
    EXPECT_EQ(stores.snippets.load(), LoadOutcome<std::vector<Snippet>>::loaded({}))
        << "an empty list stays empty";

    const Snippet mine{Uuid::random(), "Mine", "echo {{word:hi}}", "note", true};
    ASSERT_TRUE(stores.snippets.save({mine}).ok());
    EXPECT_EQ(stores.snippets.load().value(), std::vector<Snippet>{mine});

    // The second entry lacks its note while the first is whole. One bad entry is enough to send
    // the entire file down the recovery path.
    Json withoutNote = toJson(mine);
    withoutNote.erase("note");
    writeFile(stores.locations.snippets(), envelope(1, Json::array({toJson(mine), withoutNote})));
    EXPECT_NE(stores.snippets.load().recoveredCase(), nullptr);
}

TEST(SessionStores, SettingsAndWorkspacesRoundTrip) {
    TemporaryDirectory folder;
    const SessionStores stores{StoreLocations(folder.path())};
    AppSettings settings;
    settings.recordHistory = true;
    settings.startupCommand = "echo hi";
    ASSERT_TRUE(stores.settings.save(settings).ok());
    EXPECT_EQ(stores.settings.load().value(), settings);

    // The workspace without windows must come back like the other one. This differs from the last
    // session, where having no window left to restore counts as missing.
    const std::vector<WorkspaceSnapshot> saved = {
        WorkspaceSnapshot{
            Uuid::random(), "Work", {window({tabWithOnePane()})}, SystemTime(std::chrono::seconds(1))},
        WorkspaceSnapshot{Uuid::random(), "Play", {}, SystemTime(std::chrono::seconds(2))},
    };
    ASSERT_TRUE(stores.workspaces.save(saved).ok());
    EXPECT_EQ(stores.workspaces.load().value(), saved);

    // The list starts with a good entry, so this shows that the entries after the first are
    // checked too.
    writeFile(stores.locations.workspaces(),
              envelope(1, Json::array({saved[0].toJson(), Json{{"name", "x"}}})));
    EXPECT_NE(stores.workspaces.load().recoveredCase(), nullptr);
}

// 55,000 saved hosts read fine at 6.4 MB and one more change wrote 9.1 MB, which the next start refused:
// no store is written in a form its reader refuses. Each store is filled to its bound by one long text.
TEST(SessionStores, NoStoreIsWrittenPastWhatItsReaderTakes) {
    // One folder serves all the cases, because each store writes to a file of its own.
    TemporaryDirectory folder;
    const SessionStores stores{StoreLocations(folder.path())};
    // The text becomes the name of the snapshot, the part through which the size of the file can
    // be steered.
    const auto snapshot = [](const std::string& text) {
        return WorkspaceSnapshot{
            Uuid(), text, {window({tabWithOnePane()})}, SystemTime(std::chrono::seconds(1))};
    };
    const struct {
        std::string store;
        // The stores hold different value types, so each call is wrapped in a function without
        // arguments to fit them into one table. The wrappers refer to locals of this test and must
        // run before it ends.
        std::function<void()> check;
    } cases[] = {
        {"settings",
         [&] {
             test::expectWritesStopAtTheReadBound<AppSettings>(stores.settings, [](const std::string& text) {
                 AppSettings settings;
                 settings.startupCommand = text;
                 return settings;
             });
         }},
        {"last session",
         [&] { test::expectWritesStopAtTheReadBound<WorkspaceSnapshot>(stores.lastSession, snapshot); }},
        {"workspaces",
         [&] {
             test::expectWritesStopAtTheReadBound<std::vector<WorkspaceSnapshot>>(
                 stores.workspaces, [&](const std::string& text) { return std::vector{snapshot(text)}; });
         }},
        {"snippets",
         [&] {
             test::expectWritesStopAtTheReadBound<std::vector<Snippet>>(
                 stores.snippets, [](const std::string& text) {
                     // Here the template carries the long text, and the id is the nil one.
                     return std::vector{Snippet{Uuid(), "big", text, "", false}};
                 });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.store);
        c.check();
    }
}

} // namespace
} // namespace ravlen
