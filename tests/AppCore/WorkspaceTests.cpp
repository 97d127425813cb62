/*
 * Follows windows from their live state into stored workspaces and back, and checks how presets
 * are sized for a display. Snapshots are taken from the open windows, written to the stores and
 * read back, and the tests compare what is kept, such as folders, frames and names, with what is
 * replaced, such as identifiers. Folder tests run real shells and wait until sampling has seen a
 * change before they save. Preset tests build displays from the measured cell size, so their
 * expectations do not depend on the font.
 */
#include "common/PaneModelSupport.h"

#include "Support/Iso8601.h"
#include "WorkspaceKit/PaneCapacity.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

namespace ravlen::testing {
namespace {

class Workspaces : public ::testing::Test, public ModelFixture {};

const ScreenDescriptor workspaceScreen(7, "Main", Rect{0, 0, 1920, 1080}, Rect{0, 0, 1920, 1050}, 1, true);

TEST_F(Workspaces, ALocalShellSavesTheFolderItMovedToAndRemotePanesKeepTheirStoredOne) {
    const auto start = std::filesystem::path(folder.path()) / "start";
    // The space in the name is why the `cd` command below puts the path in quotes.
    const auto moved = std::filesystem::path(folder.path()) / "moved here";
    std::filesystem::create_directories(start);
    std::filesystem::create_directories(moved);
    AppModel& model = makeModel();
    AppSettings settings = model.state().settings();
    // The start-up directory equals the folder the tabs open in, so a new tab that takes no folder
    // from its neighbour is expected in `start`.
    settings.startupDirectory = start.string();
    model.state().setSettings(settings);

    // The tab order matters: index 0 will move locally, 1 will claim to be on another host, and 2
    // is an ssh pane that is not started.
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{
        shellTab(start.string()), shellTab(start.string()), tabOf(SessionKind::ssh("build"))});
    const PaneID local = firstPane(*window, 0);
    const PaneID reported = firstPane(*window, 1);
    const PaneID ssh = firstPane(*window, 2);

    model.panes().startIfNeeded(local);
    model.panes().session(local)->send("cd '" + moved.string() + "'\r");
    // The shell handles the typed command in its own time, so the snapshot has to wait until
    // sampling reports the new folder.
    ASSERT_TRUE(waitUntil([&] {
        model.panes().sampleSessions();
        return model.panes().session(local)->workingDirectory() == moved.string();
    }));
    // A shell that says it is on another host (as one reached through ssh would).
    model.panes().startIfNeeded(reported);
    // The doubled backslashes leave `\033` and `\007` for the shell's `printf` to turn into the
    // escape and bell bytes. The result is an OSC 7 sequence, with which a shell reports its
    // folder as a file URL that includes the host.
    model.panes().session(reported)->send("printf '\\033]7;file://otherhost/srv/remote\\007'\r");
    ASSERT_TRUE(waitUntil([&] {
        model.panes().sampleSessions();
        return model.panes().session(reported)->reportedRemoteHost() == "otherhost";
    }));
    // The ssh pane's session does have a working directory, so the missing folder in the snapshot
    // below is a deliberate omission and not just a lack of data.
    ASSERT_NE(model.panes().session(ssh)->workingDirectory(), std::nullopt);

    // Taking the snapshot also updates the folder stored in the live window's tab, as the checks
    // below show for the first pane.
    const WorkspaceSnapshot snapshot = model.windows().currentSnapshot("Work");
    const auto& tabs = snapshot.windows.at(0).tabs;
    EXPECT_EQ(tabs[0].panes[0].workingDirectory, moved.string());
    EXPECT_EQ(window->tabs()[0].panes[0].workingDirectory, moved.string()); // the live window too
    // The reported path `/srv/remote` belongs to `otherhost`, so the pane keeps the local folder
    // it was opened with.
    EXPECT_EQ(tabs[1].panes[0].workingDirectory, start.string());
    EXPECT_EQ(tabs[2].panes[0].workingDirectory, std::nullopt);

    // A new tab from the remote shell starts in the start-up directory, not at the remote path.
    model.focus(reported, *window);
    model.newTab(*window, SessionKind::localShell());
    EXPECT_EQ(window->selectedTab()->panes[0].workingDirectory, start.string());
    // A new tab takes its folder from the focused pane. This one is local, so the folder it moved
    // to is passed on.
    model.focus(local, *window);
    model.newTab(*window, SessionKind::localShell());
    EXPECT_EQ(window->selectedTab()->panes[0].workingDirectory, moved.string());
}

// A stored layout is JSON text: a folder whose name is not UTF-8 would be written as U+FFFD and then
// name its sibling. The pane's shell runs in its own folder; the layout stores no folder for it, so the
// restored pane starts where a pane without one starts, never in the sibling.
TEST_F(Workspaces, AFolderNamedInBytesThatAreNotUtf8IsNotStoredAsAnotherFoldersName) {
    const auto parent = std::filesystem::path(folder.path()) / "p";
    // The byte `\xff` cannot occur in UTF-8, and `\xef\xbf\xbd` is the UTF-8 form of U+FFFD, so
    // replacing the bad byte in the first name gives exactly the second. The hyphen also ends each
    // hex escape; a digit or a letter from a to f there would be read as part of it.
    const std::string named = (parent / "\xff-repo").string();
    const std::string sibling = (parent / "\xef\xbf\xbd-repo").string();
    std::filesystem::create_directories(named);
    // The sibling has to exist, because then a wrongly restored pane would start there without any
    // error to reveal the mix-up.
    std::filesystem::create_directories(sibling);
    AppModel& model = makeModel();
    WindowState* window =
        model.windows().openWindow(std::vector<TabModel>{shellTab(named), shellTab(sibling)});
    const PaneID pane = firstPane(*window, 0);
    model.panes().startIfNeeded(pane);
    ASSERT_TRUE(waitUntil([&] {
        model.panes().sampleSessions();
        return model.panes().session(pane)->workingDirectory() == named;
    }));

    model.windows().saveLastSession();
    const auto restored = model.state().loadLastSession();
    ASSERT_TRUE(restored);
    const auto& tabs = restored->windows.at(0).tabs;
    EXPECT_EQ(tabs.at(0).panes.at(0).workingDirectory, std::nullopt);
    // The replacement character is valid text in its own right, so a folder really named with it
    // is stored unchanged.
    EXPECT_EQ(tabs.at(1).panes.at(0).workingDirectory, sibling);
    EXPECT_EQ(window->tabs()[0].panes[0].workingDirectory, named); // the live window keeps the bytes
}

TEST_F(Workspaces, AFullScreenWindowReopensFullScreenAtItsEarlierPlace) {
    screens = {workspaceScreen};
    AppModel& model = makeModel();
    const Rect earlier{200, 150, 900, 600};
    WindowState* window =
        model.windows().openWindow(std::vector<TabModel>{shellTab()}, std::nullopt, std::nullopt,
                                   Placement{earlier, workspaceScreen.id, PlacementReason::sameScreen});
    // Full screen is entered before the frame grows, so that the controller holds the earlier
    // frame when the display-sized one arrives.
    controllers.back()->toggleFullScreen();
    controllers.back()->setFrame(workspaceScreen.frame, false);
    // Copied as a value so that it can be compared after the second model has been made, when
    // `window` is no longer used.
    const WindowID id = window->id();
    model.windows().saveLastSession();

    // Emptied so that index 0 below is the reopened window's controller and not the one from the
    // first model.
    controllers.clear();
    // A second model reading the same stored session stands in for a restart of the application.
    AppModel& reopened = makeModel();
    const auto last = reopened.state().loadLastSession();
    ASSERT_TRUE(last);
    // `true` restores the window under its stored identifier, as a restart should. The next test
    // passes `false` and gets new ones.
    const auto windows = reopened.windows().openWorkspace(*last, true);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->id(), id);
    ASSERT_EQ(controllers.size(), 1u);
    EXPECT_EQ(controllers[0]->beforeFullScreen, earlier);
    EXPECT_TRUE(controllers[0]->fullScreen);
    EXPECT_EQ(windows[0]->screenSlot(), std::nullopt);
}

TEST_F(Workspaces, ASavedWorkspaceOpensSideBySideWithItselfUnderFreshIdentifiers) {
    screens = {workspaceScreen};
    AppModel& model = makeModel();
    // One window with 2 tabs and 2 + 1 = 3 panes; the totals below are three times these numbers.
    model.windows().openWindow(std::vector<TabModel>{panesTab(2), shellTab()});
    model.windows().saveCurrentWorkspace("Project");
    const WorkspaceSnapshot saved = model.state().savedWorkspaces().at(0);

    // Sets drop duplicates, so the sizes reach 3, 6 and 9 only if no identifier is shared between
    // the original and its two copies.
    std::set<WindowID> windows;
    std::set<TabID> tabs;
    std::set<PaneID> panes;
    const auto collect = [&](const std::vector<WindowState*>& opened) {
        for (const WindowState* window : opened) {
            windows.insert(window->id());
            for (const TabModel& tab : window->tabs()) {
                tabs.insert(tab.id);
                for (const PaneID& pane : tab.layout.panes()) {
                    panes.insert(pane);
                    // Each copied pane needs a session of its own under its new identifier, not
                    // just a place in the layout.
                    EXPECT_NE(model.panes().session(pane), nullptr);
                }
            }
        }
    };
    // The original windows are collected first, so the copies are compared with them as well as
    // with each other.
    collect(model.windows().list());
    collect(model.windows().openWorkspace(saved, false));
    collect(model.windows().openWorkspace(saved, false));
    EXPECT_EQ(model.windows().list().size(), 3u);
    EXPECT_EQ(windows.size(), 3u);
    EXPECT_EQ(tabs.size(), 6u);
    EXPECT_EQ(panes.size(), 9u);
    EXPECT_EQ(model.panes().sessions().size(), 9u);
}

TEST_F(Workspaces, SavingUnderAnExistingNameKeepsItsIdAndMovesItLast) {
    AppModel& model = makeModel();
    model.windows().openWindow(std::vector<TabModel>{shellTab()});
    model.windows().saveCurrentWorkspace("A");
    model.windows().saveCurrentWorkspace("B");
    // Both identifiers are noted while the order is still A, B, since saving again under "A" will
    // change the positions.
    const Uuid first = model.state().savedWorkspaces()[0].id;
    const Uuid second = model.state().savedWorkspaces()[1].id;
    EXPECT_NE(first, second);
    // A second window makes the new save differ from the old one, so the window count shows that
    // the contents were replaced.
    model.windows().openWindow(std::vector<TabModel>{shellTab()});
    model.windows().saveCurrentWorkspace("A");

    const auto names = [](const std::vector<WorkspaceSnapshot>& list) {
        std::vector<std::string> result;
        for (const WorkspaceSnapshot& workspace : list)
            result.push_back(workspace.name);
        return result;
    };
    ASSERT_EQ(names(model.state().savedWorkspaces()), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(model.state().savedWorkspaces()[1].id, first);
    EXPECT_EQ(model.state().savedWorkspaces()[1].windows.size(), 2u);
    // Loads from the store again, because the list in memory could be right while the file still
    // holds the old order.
    auto stored = model.state().stores().workspaces.load().value();
    ASSERT_TRUE(stored);
    EXPECT_EQ(names(*stored), (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ((*stored)[1].id, first);
    // Saved with the clock's time as ISO-8601 text in UTC.
    std::ifstream file(model.state().stores().workspaces.path);
    // The parentheses around the first iterator are needed: without them the line would declare a
    // function instead of reading the file into a string.
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The exact time can be looked for because the scheduler's clock stands still unless a test
    // advances it.
    EXPECT_TRUE(contains(text, formatIso8601(scheduler.now()))) << text;
    EXPECT_EQ(formatIso8601(scheduler.now()).back(), 'Z');

    // Deletion goes by identifier, so B is removed from the front of the list and A stays, both in
    // memory and in the store.
    model.windows().deleteWorkspace(second);
    EXPECT_EQ(names(model.state().savedWorkspaces()), std::vector<std::string>{"A"});
    stored = model.state().stores().workspaces.load().value();
    ASSERT_TRUE(stored);
    EXPECT_EQ(names(*stored), std::vector<std::string>{"A"});
}

TEST_F(Workspaces, PresetsAreSizedForTheDisplayFromTheMeasuredCell) {
    AppModel& model = makeModel();
    // The cell size depends on the font, so the displays below are built as multiples of it
    // instead of with fixed sizes.
    const Size cell = model.windows().cellSize();
    // A display whose visible frame holds that many cells (and half a cell more) of the current font.
    const auto display = [&](double columns, double rows) {
        // The extra half cell keeps rounding from losing a column or row: 250.5 cells still count
        // as 250 after a small error, whereas exactly 250 could come out as 249.
        const Rect frame{0, 0, (columns + 0.5) * cell.width, (rows + 0.5) * cell.height};
        return ScreenDescriptor(1, "Measured", frame, frame, 1, true);
    };
    // Confirms what the cases rest on, 8 panes for 250 by 30 cells and 4 for 130 by 30, so a
    // change in capacity fails here and not as a puzzling banner text.
    ASSERT_EQ(PaneCapacity::recommendedMaximum(display(250, 30).visibleFrame.size(), cell), 8);
    ASSERT_EQ(PaneCapacity::recommendedMaximum(display(130, 30).visibleFrame.size(), cell), 4);

    std::vector<SessionKind::Ssh> hosts;
    for (int host = 1; host <= 20; ++host)
        hosts.push_back({"host" + std::to_string(host), std::nullopt});
    // An empty `banner` means that none may appear. `mostPanesInATab` tells a preset spread over
    // tabs from one kept in a single tab.
    struct Case {
        const char* name;
        WorkspacePreset preset;
        std::vector<SessionKind::Ssh> hosts;
        ScreenDescriptor screen;
        std::optional<std::string> banner;
        std::size_t panes;
        std::size_t mostPanesInATab;
    };
    // Twenty hosts at no more than 8 panes a tab need at least three tabs, and the banner appears
    // all the same. A grid keeps its 8 panes in one tab even where 4 fit. A preset that exactly
    // meets the capacity, 8 on 8 or 4 on 4, gets no banner.
    const Case cases[] = {
        {"sshFleet with 20 hosts on an 8-pane display", WorkspacePreset::sshFleet, hosts, display(250, 30),
         "This display comfortably fits about 8 panes; SSH Fleet uses more, so panes will be small.", 20, 8},
        {"grid8 on a 4-pane display",
         WorkspacePreset::grid8,
         {},
         display(130, 30),
         "This display comfortably fits about 4 panes; 8 Panes uses more, so panes will be small.",
         8,
         8},
        {"grid8 on an 8-pane display", WorkspacePreset::grid8, {}, display(250, 30), std::nullopt, 8, 8},
        {"fourPanes on a 4-pane display",
         WorkspacePreset::fourPanes,
         {},
         display(130, 30),
         std::nullopt,
         4,
         4},
    };
    for (const Case& item : cases) {
        screens = {item.screen};
        // Each case gets its own asking window, so a banner left by an earlier case cannot be
        // mistaken for a new one.
        WindowState* asking = model.windows().openWindow(std::vector<TabModel>{shellTab()});
        // Windows from earlier cases stay open, so the count is compared with its value just
        // before the preset.
        const auto before = model.windows().list().size();
        model.windows().openPreset(item.preset, item.hosts, {}, asking);
        ASSERT_EQ(model.windows().list().size(), before + 1) << item.name;
        const WindowState* opened = model.windows().list().back();
        std::size_t panes = 0;
        std::size_t most = 0;
        for (const TabModel& tab : opened->tabs()) {
            panes += tab.layout.paneCount();
            most = std::max(most, tab.layout.paneCount());
        }
        EXPECT_EQ(panes, item.panes) << item.name;
        EXPECT_EQ(most, item.mostPanesInATab) << item.name;
        // The preset opens in a window of its own, and the one that asked keeps its single tab.
        EXPECT_EQ(asking->tabs().size(), 1u) << item.name;
        // Both sides are optional texts, so a missing banner, an unwanted one and a wrong text all
        // fail the same comparison.
        EXPECT_EQ(asking->banner() ? std::optional(asking->banner()->text) : std::nullopt, item.banner)
            << item.name;
        if (asking->banner())
            EXPECT_EQ(asking->banner()->style, Banner::Style::info) << item.name;
    }

    // Without a window asking, the key window gets the banner.
    screens = {display(130, 30)};
    // The first window opened, matched by the first controller. The first case already gave it a
    // banner about SSH Fleet, so it is the text checked below, not the mere presence of a banner,
    // that shows the new one arrived.
    WindowState* key = model.windows().list().front();
    controllers.front()->key = true;
    model.windows().openPreset(WorkspacePreset::grid6, {}, {}, nullptr);
    ASSERT_TRUE(key->banner());
    EXPECT_EQ(key->banner()->text,
              "This display comfortably fits about 4 panes; 6 Panes uses more, so panes will be small.");
}

} // namespace
} // namespace ravlen::testing
