/*
 * Makes an AppModel over a data folder and a home folder and checks what start-up reads, sets
 * aside, warns of, rewrites or deletes, and how later changes reach the files. A test puts its
 * files in place or alters `environment` first, because the model reads its stores while it is
 * made; a second model over the same folder stands for a restart. The SSH configuration arrives
 * later from another thread, so those tests wait for it. Failures come back as texts in
 * storageWarnings, which the tests compare word for word or by their beginning. Tests that take
 * permissions away from the data folder give them back before they end.
 */
#include "AppCore/StoreCodecs.h"
#include "Views/Panes/PaneTexts.h"
#include "common/AppTestSupport.h"
#include "common/FilePermissionsEnforced.h"
#include "common/StoreLimitCheck.h"

#include "AppCore/BackgroundCalls.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ravlen::testing {
namespace {

// Google Test makes a new object of this class for each test, so a test can change `environment`
// to suit itself before it builds its model.
class AppModelCreation : public ::testing::Test, public ModelFixture {};

// Throws when the file is missing, so a store that vanished ends the test and can't pass as
// unchanged.
std::filesystem::file_time_type modified(const std::filesystem::path& path) {
    return std::filesystem::last_write_time(path);
}

TEST_F(AppModelCreation, AnUnreadableHostsFileIsSetAsideWithOneWarningAndAMissingOneIsSilent) {
    writeFile(data() / "hosts.json", "{ not json");
    AppModel model(environment);
    ASSERT_EQ(model.state().storageWarnings().size(), 1u);
    const std::string& warning = model.state().storageWarnings().front();
    // rfind with position 0 can match at the start alone, so a result of 0 means that the text
    // begins with these words.
    EXPECT_EQ(warning.rfind("The hosts file could not be read and was set aside as ", 0), 0u) << warning;
    const std::string suffix = ". Defaults are in use.";
    // Sizes are unsigned: a warning shorter than the suffix would make the subtraction below wrap
    // round to a huge number.
    ASSERT_GT(warning.size(), suffix.size());
    EXPECT_EQ(warning.substr(warning.size() - suffix.size()), suffix);
    // The name in the warning is the file that now holds the old content.
    const std::string prefix = "The hosts file could not be read and was set aside as ";
    // What stands between prefix and suffix is the file name. The prefix has 54 characters and the
    // suffix 22, so a warning of 100 characters would leave a name of 24.
    const std::string backup = warning.substr(prefix.size(), warning.size() - prefix.size() - suffix.size());
    EXPECT_TRUE(std::filesystem::exists(data() / backup)) << backup;
    EXPECT_TRUE(model.state().manualHosts().empty());

    // Removing a file that isn't there is no error, so this holds whether or not start-up left a
    // hosts.json behind.
    std::filesystem::remove(data() / "hosts.json");
    AppModel fresh(environment);
    EXPECT_TRUE(fresh.state().storageWarnings().empty());
    EXPECT_TRUE(fresh.state().manualHosts().empty());
}

TEST_F(AppModelCreation, AStoreThatCannotBeReadAsItStandsGetsAWarningAndIsKept) {
    // 9 MiB is 9,437,184 bytes, past the 8 MiB (8,388,608 bytes) that the warning names as the
    // limit.
    const std::string huge(9u << 20, ' ');
    struct Case {
        std::string file;
        std::string content;
        std::filesystem::perms mode;
        std::vector<std::string> warnings;
    };
    const auto readWrite = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;
    // The mode bars reading in the first case and the size in the second. The third has the same
    // oversized content in the history file, for which no warning is expected.
    const Case cases[] = {
        {"settings.json",
         "{}",
         std::filesystem::perms::none,
         {"The settings file could not be read (permission denied) and was left as it is. Defaults are in "
          "use."}},
        {"ai-providers.json",
         huge,
         readWrite,
         {"The assistant providers file is larger than 8 MiB, so it was not read, and was left as it is. "
          "Defaults are in use."}},
        {"history.jsonl", huge, readWrite, {}},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.file);
        // Each case starts from an empty folder, or the file of the case before would add its own
        // warning.
        std::filesystem::remove_all(data());
        std::filesystem::create_directories(data());
        writeFile(data() / item.file, item.content);
        std::filesystem::permissions(data() / item.file, item.mode);
        {
            // Root can read a file of any mode, so the first case depends on this object being
            // alive while the model is made.
            test::FilePermissionsEnforced enforced;
            AppModel model(environment);
            EXPECT_EQ(model.state().storageWarnings(), item.warnings);
            EXPECT_EQ(model.state().settings(), AppSettings());
        }
        // Looked at after the model is gone, so its destruction is covered too. Neither check
        // opens the file, which its mode may forbid.
        EXPECT_EQ(std::filesystem::status(data() / item.file).permissions(), item.mode);
        EXPECT_EQ(std::filesystem::file_size(data() / item.file), item.content.size());
    }
}

// A FIFO would hold start-up for ever, and setting it aside would take away what the user made.
TEST_F(AppModelCreation, AFifoInPlaceOfAStoreIsReportedAsUnreadableAndLeftWhereItIs) {
    struct Case {
        std::string file;
        std::string warning;
    };
    const Case cases[] = {
        {"settings.json",
         "The settings file is not a regular file, so it was not read, and was left as it is. "
         "Defaults are in use."},
        {"workspaces.json",
         "The workspaces file is not a regular file, so it was not read, and was left as it "
         "is. Defaults are in use."},
        {"history.jsonl",
         "The history file is not a regular file, so it was not read, and was left as it is. "
         "Commands are not recorded."},
        {"last-session.json", "The last session file is not a regular file, so it was not read, and was left "
                              "as it is. Defaults are in use."},
    };
    for (const Case& item : cases) {
        SCOPED_TRACE(item.file);
        std::filesystem::remove_all(data());
        std::filesystem::create_directories(data());
        // Nothing holds the other end of this FIFO, so a plain blocking open for reading would not
        // return. The model has to see the file's type before it reads.
        ASSERT_EQ(::mkfifo((data() / item.file).c_str(), 0600), 0);
        {
            // loadLastSession is called for the sake of the last case. In the other three there is
            // no last session file, and the call must add no second warning.
            AppModel model(environment);
            (void)model.state().loadLastSession();
            EXPECT_EQ(model.state().storageWarnings(), std::vector<std::string>{item.warning});
            // Saves leave it in place too.
            model.state().saveWorkspaces();
            model.state().saveLastSession(WorkspaceSnapshot{});
        }
        // A save that writes a new file and renames it into place would turn the FIFO into a
        // regular file, so the type is checked after the saves.
        EXPECT_EQ(std::filesystem::status(data() / item.file).type(), std::filesystem::file_type::fifo);
        for (const auto& entry : std::filesystem::directory_iterator(data()))
            EXPECT_EQ(entry.path().filename().string().find(".unreadable-"), std::string::npos)
                << entry.path();
    }
}

// No window waits for a large ~/.ssh/config: it is read on another thread after the model is made.
TEST_F(AppModelCreation, TheSSHConfigurationIsReadAfterStartAndItsHostsArrive) {
    // Both aliases take the user from their own block and port 2200 from the `*` block, which
    // applies to each host. The pattern itself isn't an alias, so the list holds just web and db.
    writeFile(home() / ".ssh" / "config", "Host web db\n  User alice\nHost *\n  Port 2200\n");
    AppModel model(environment);
    // Both spies have to be connected before the wait below, during which the result arrives.
    QSignalSpy hostsChanged(&model.state(), &AppState::configHostsChanged);
    QSignalSpy read(&model.state(), &AppState::sshConfigRead);
    EXPECT_FALSE(model.state().hasReadSSHConfig());
    EXPECT_TRUE(model.state().sshConfig()->aliases().empty());

    ASSERT_TRUE(waitUntil([&] { return model.state().hasReadSSHConfig(); }));
    EXPECT_EQ(hostsChanged.count(), 1);
    EXPECT_EQ(read.count(), 1);
    EXPECT_EQ(model.state().sshConfig()->aliases(), (std::vector<std::string>{"web", "db"}));
    for (const std::string& alias : model.state().sshConfig()->aliases()) {
        const SSHConfigHost host = model.state().sshConfig()->resolve(alias);
        EXPECT_EQ(host.user, "alice");
        EXPECT_EQ(host.port, 2200);
    }

    // Read again, unchanged: announced as read, the hosts untouched.
    model.state().readSSHConfig();
    // The flag was already set by the first read, so the count of signals is what shows that the
    // second has ended.
    ASSERT_TRUE(waitUntil([&] { return read.count() == 2; }));
    EXPECT_EQ(hostsChanged.count(), 1);
}

// A read of ~/.ssh/config still running when a newer one starts is stopped: it ends at its next line and
// reads no more of the files, rather than working on for an answer that would be dropped.
TEST_F(AppModelCreation, ANewerReadOfTheSSHConfigurationStopsTheOneRunning) {
    // The first read is held inside its read of ~/.ssh/config until the second read has started.
    struct Gate {
        // Guards the flags and counters below, which the reading threads and the test both use.
        std::mutex mutex;
        std::condition_variable changed;
        bool entered = false;
        bool released = false;
        int configReads = 0;
        int includedReads = 0;
    };
    // Shared with the read function, so a read still held on its thread keeps the gate alive even
    // when a failed assertion ends the test early.
    const auto gate = std::make_shared<Gate>();
    // The second line of the main file includes the other one, so a read that goes on past its
    // first line is seen as a read of `more`.
    const SSHConfigFileSystem files =
        SSHConfigFileSystem::inMemory({{(home() / ".ssh" / "config").string(), "Host first\nInclude more\n"},
                                       {(home() / ".ssh" / "more").string(), "Host second\n"}});
    environment.sshConfigFiles.glob = files.glob;
    environment.sshConfigFiles.read = [files, gate](const std::string& path, std::size_t maximumBytes) {
        std::unique_lock lock(gate->mutex);
        if (path.ends_with("/.ssh/more"))
            ++gate->includedReads;
        // The counter goes up for the main file alone, and just the first read of it is held. The
        // second finds the count at 2 and passes straight through.
        if (path.ends_with("/.ssh/config") && ++gate->configReads == 1) {
            gate->entered = true;
            gate->changed.notify_all();
            // Waiting gives up the mutex, so the newer read can enter and be counted meanwhile.
            // The limit lets the thread end if the test stops before it releases the gate.
            gate->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate->released; });
        }
        return files.read(path, maximumBytes);
    };
    AppModel model(environment);
    QSignalSpy read(&model.state(), &AppState::sshConfigRead);
    {
        std::unique_lock lock(gate->mutex);
        // The second read may start only once the first is known to be inside its file; otherwise
        // it might overtake a read that hadn't begun, and nothing would be stopped midway.
        ASSERT_TRUE(gate->changed.wait_for(lock, std::chrono::seconds(10), [&] { return gate->entered; }));
    }
    model.state().readSSHConfig();
    {
        // The flag is set under the mutex, so the waiting read can't test it, miss the change and
        // then sleep through the notification.
        const std::lock_guard lock(gate->mutex);
        gate->released = true;
        gate->changed.notify_all();
    }
    // The signal alone isn't enough: the stopped read may still be running and could yet open the
    // included file. So the wait also asks, with a limit of zero, whether the background calls
    // have ended.
    ASSERT_TRUE(waitUntil(
        [&] { return read.count() == 1 && BackgroundCalls::waitForAll(std::chrono::milliseconds(0)); }));
    const std::lock_guard lock(gate->mutex);
    // Two reads of the main file are the held one and the newer one. The single read of the
    // included file is the newer one's, and so is the single signal waited for above.
    EXPECT_EQ(gate->configReads, 2);
    EXPECT_EQ(gate->includedReads, 1) << "the stopped read went on to the file its second line includes";
    EXPECT_EQ(model.state().sshConfig()->aliases(), (std::vector<std::string>{"first", "second"}));
}

// A pane launched before the read (a restored session's, say) must not take a saved host for the
// configuration's host of the same name, which comes first once read; nor may the first window wait for
// the read. The pane waits, saying so, then takes the host the read gives and starts if it was asked to.
// Only the saved host is ever started: an address and a port where nothing listens, so no resolver is
// asked and no server answers.
TEST_F(AppModelCreation, AnSshPaneASavedHostCouldMisleadWaitsInThePaneForTheConfiguration) {
    struct AwaitedPaneCase {
        const char* name;
        std::string config;
        std::vector<std::string> arguments; // of ssh once the configuration is read
        bool start;
    };
    // When the configuration names the host, ssh gets nothing but the name and finds the user
    // itself. Otherwise the saved host's port and user are passed as options. The `--` ends the
    // options, so a name that begins with a dash can't be taken for one.
    const AwaitedPaneCase cases[] = {
        {"the configuration names the host", "Host 127.0.0.1\n  User alice\n", {"--", "127.0.0.1"}, false},
        {"it does not", "Host elsewhere\n  User alice\n", {"-p", "1", "-l", "bob", "--", "127.0.0.1"}, true},
    };
    SSHHostProfile saved;
    saved.id = Uuid::random();
    saved.label = saved.host = "127.0.0.1";
    saved.user = "bob";
    saved.port = 1;
    for (const AwaitedPaneCase& item : cases) {
        SCOPED_TRACE(item.name);
        writeFile(home() / ".ssh" / "config", item.config);
        AppModel& model = makeModel();
        // The saved host has to be known before the window opens, as it is the reason for the pane
        // to wait: its label is the very name the pane connects to.
        model.state().setManualHosts({saved});
        EXPECT_FALSE(model.state().hostProfileAwaitsSSHConfig("db")) << "nothing saved is named db";

        WindowState* window =
            model.windows().openWindow(std::vector<TabModel>{tabOf(SessionKind::ssh("127.0.0.1"))});
        ASSERT_NE(window, nullptr);
        EXPECT_FALSE(model.state().hasReadSSHConfig()) << "the window waited for the configuration";
        const PaneID pane = firstPane(*window);
        TerminalSession* session = model.panes().session(pane);
        ASSERT_NE(session, nullptr);
        EXPECT_TRUE(model.panes().awaitsSSHConfig(pane));
        EXPECT_EQ(model.panes().paneNotes().at(pane), "Reading the SSH configuration\u2026");
        EXPECT_EQ(PaneTexts::noteAction(model, pane), std::nullopt) << "no Reconnect: it starts by itself";
        // Starting and restarting are both asked for while the pane waits. Neither may launch ssh
        // yet, but the request has to be remembered until the configuration is read.
        if (item.start) {
            model.panes().startIfNeeded(pane);
            model.panes().restartSession(pane);
        }
        EXPECT_EQ(session->status().kind, SessionStatus::Kind::notStarted);
        EXPECT_EQ(model.panes().paneNotes().at(pane), "Reading the SSH configuration\u2026");

        ASSERT_TRUE(waitUntil([&] { return model.state().hasReadSSHConfig(); }));
        EXPECT_FALSE(model.panes().awaitsSSHConfig(pane));
        EXPECT_FALSE(model.panes().paneNotes().contains(pane));
        // get_if gives null when the request isn't for a program, so it is asserted before the
        // arguments are read. They are read after the wait because the host is chosen then.
        const auto* program = std::get_if<LaunchRequest::Program>(&session->request().kind);
        ASSERT_NE(program, nullptr);
        EXPECT_EQ(program->arguments, item.arguments);
        // Any status but notStarted will do for a pane that was asked to start, since ssh may
        // already have failed on the closed port. The pane nobody asked to start must still be
        // waiting.
        EXPECT_EQ(session->status().kind != SessionStatus::Kind::notStarted, item.start);
    }
}

TEST_F(AppModelCreation, ADamagedLastSessionIsSetAsideWithAWarning) {
    writeFile(data() / "last-session.json", "{ not json");
    AppModel model(environment);
    // The damaged file counts as no session at all, so the caller sees the same result as for an
    // empty folder and learns the difference from the warning.
    EXPECT_EQ(model.state().loadLastSession(), std::nullopt);
    ASSERT_EQ(model.state().storageWarnings().size(), 1u);
    const std::string& warning = model.state().storageWarnings().front();
    const std::string prefix = "The last session file could not be read and was set aside as ";
    const std::string suffix = ". Defaults are in use.";
    ASSERT_EQ(warning.rfind(prefix, 0), 0u) << warning;
    // Makes sure that at least one character of a file name is left; otherwise the unsigned
    // subtraction below would wrap round.
    ASSERT_GT(warning.size(), prefix.size() + suffix.size());
    EXPECT_EQ(warning.substr(warning.size() - suffix.size()), suffix);
    const std::string backup = warning.substr(prefix.size(), warning.size() - prefix.size() - suffix.size());
    // The name set aside begins with the store's own name, so the user can tell which file it was.
    EXPECT_EQ(backup.rfind("last-session.json.unreadable-", 0), 0u) << backup;
    EXPECT_TRUE(std::filesystem::exists(data() / backup)) << backup;
}

TEST_F(AppModelCreation, WithoutASnippetsFileTheStarterSnippetsAreUsedSilently) {
    AppModel model(environment);
    EXPECT_EQ(model.state().snippets(), SessionStores::starterSnippets());
    // The number of starter snippets and the version below are written out, so changing either
    // means changing this test.
    EXPECT_EQ(model.state().snippets().size(), 5u);
    EXPECT_TRUE(model.state().storageWarnings().empty());
    EXPECT_EQ(model.state().appVersion(), "0.1.0");
}

TEST_F(AppModelCreation, AStoredRecordThatDiffersIsWrittenBackOnceAndADefaultOneIsLeftAlone) {
    AppSettings defaults;
    ASSERT_TRUE(StoreLocations(data()).prepare());
    // A second set of stores over the same files, used to write and read them without going
    // through a model.
    SessionStores stores{StoreLocations(data())};
    ASSERT_TRUE(stores.settings.save(defaults));
    const auto defaultTime = modified(data() / "settings.json");
    // The time is moved back an hour so that a rewrite shows even when it falls within the same
    // tick of the file system's clock.
    std::filesystem::last_write_time(data() / "settings.json", defaultTime - std::chrono::hours(1));
    {
        AppModel model(environment);
        // A file that already holds what the model would use must not be touched merely because
        // the program started.
        EXPECT_EQ(modified(data() / "settings.json"), defaultTime - std::chrono::hours(1));
    }

    AppSettings changed;
    changed.fontSize = 17;
    ASSERT_TRUE(stores.settings.save(changed));
    std::filesystem::last_write_time(data() / "settings.json", defaultTime - std::chrono::hours(1));
    AppModel model(environment);
    EXPECT_EQ(model.state().settings().fontSize, 17);
    // This record differs from the defaults, so start-up writes it again and the time set back
    // above is replaced. The check after it shows that the content came through unchanged.
    EXPECT_NE(modified(data() / "settings.json"), defaultTime - std::chrono::hours(1));
    EXPECT_EQ(stores.settings.load().value(), changed);
}

TEST_F(AppModelCreation, PrivateModeDeletesTheLastSessionAtStartAndWhenItTurnsOn) {
    SessionStores stores{StoreLocations(data())};
    ASSERT_TRUE(StoreLocations(data()).prepare());
    const WorkspaceSnapshot last{Uuid::random(), "Last Session", {}, std::chrono::system_clock::now()};
    // The settings and a sound last session are stored before the model is made, so start-up
    // itself has to connect the two and delete the session.
    AppSettings privateSettings;
    privateSettings.privateMode = true;
    ASSERT_TRUE(stores.settings.save(privateSettings));
    ASSERT_TRUE(stores.lastSession.save(last));
    {
        AppModel model(environment);
        EXPECT_FALSE(std::filesystem::exists(data() / "last-session.json"));
        // Turning it off deletes nothing.
        ASSERT_TRUE(stores.lastSession.save(last));
        // The session file was put back while the model runs in private mode. Switching the mode
        // off has to leave it alone, and switching it on again has to delete it.
        AppSettings off = model.state().settings();
        off.privateMode = false;
        model.state().setSettings(off);
        EXPECT_TRUE(std::filesystem::exists(data() / "last-session.json"));
        // A copy of the settings just applied, so private mode is the one difference and the one
        // possible cause of the deletion.
        AppSettings on = off;
        on.privateMode = true;
        model.state().setSettings(on);
        EXPECT_FALSE(std::filesystem::exists(data() / "last-session.json"));
    }
}

// Counts the calls that a change of settings can cause and does nothing else. It returns null for
// its state and window, as a quick terminal that has never been opened might.
struct RecordingQuickTerminal final : QuickTerminal {
    WindowState* state() const override { return nullptr; }
    WindowController* window() const override { return nullptr; }
    void show() override {}
    void updateHotKey() override { ++hotKeyUpdates; }
    void unregisterHotKey() override {}
    void applyAppearance() override { ++appearanceApplied; }
    void screensChanged() override {}
    void tabsDidEmpty() override {}
    int hotKeyUpdates = 0;
    int appearanceApplied = 0;
};

// Counts menu rebuilds; the other requests are ignored.
struct RecordingShell final : AppShell {
    void rebuildMenu() override { ++menuRebuilds; }
    void openSettings() override {}
    void activate() override {}
    int menuRebuilds = 0;
};

TEST_F(AppModelCreation, SettingsChangesReactOnlyToWhatChanged) {
    AppModel model(environment);
    auto quick = std::make_unique<RecordingQuickTerminal>();
    // Taken before the move, because the model owns the object from then on. The pointer is good
    // for as long as the model keeps it.
    RecordingQuickTerminal* quickTerminal = quick.get();
    model.setQuickTerminal(std::move(quick));
    RecordingShell shell;
    model.setShell(&shell);
    QSignalSpy settingsChanges(&model.state(), &AppState::settingsChanged);

    // Setting equal values must do nothing at all: no signal, no new appearance and no settings
    // file.
    model.state().setSettings(model.state().settings());
    EXPECT_EQ(settingsChanges.count(), 0);
    EXPECT_EQ(quickTerminal->appearanceApplied, 0);
    EXPECT_FALSE(std::filesystem::exists(data() / "settings.json"));

    AppSettings modifiersOnly = model.state().settings();
    // The key stays the same and the modifiers alone change, so a comparison that looked just at
    // the key would miss this one.
    modifiersOnly.quickTerminalShortcut.modifiers = KeyModifiers::command;
    model.state().setSettings(modifiersOnly);
    EXPECT_EQ(quickTerminal->hotKeyUpdates, 1);
    EXPECT_EQ(shell.menuRebuilds, 0);
    EXPECT_TRUE(std::filesystem::exists(data() / "settings.json"));

    AppSettings unrelated = model.state().settings();
    unrelated.fontSize = 15;
    model.state().setSettings(unrelated);
    // The count is still the 1 from the step before: a new font size doesn't touch the hot key.
    EXPECT_EQ(quickTerminal->hotKeyUpdates, 1);

    AppSettings bindings = model.state().settings();
    bindings.keyBindings["find"] = KeyChord("f", KeyModifiers::control);
    model.state().setSettings(bindings);
    EXPECT_EQ(shell.menuRebuilds, 1);
    // Three of the four calls changed something: the modifiers, the font size and the binding.
    // Each of them gives one signal and applies the appearance once, while the menu is rebuilt for
    // the binding alone.
    EXPECT_EQ(settingsChanges.count(), 3);
    EXPECT_EQ(quickTerminal->appearanceApplied, 3);
}

TEST_F(AppModelCreation, WithoutPersistingNothingIsWrittenAndNoWarningAdded) {
    // Set before the model is made, so that start-up writes nothing either.
    environment.persists = false;
    AppModel model(environment);
    AppSettings changed = model.state().settings();
    changed.fontSize = 20;
    model.state().setSettings(changed);
    model.state().saveHosts();
    model.state().saveSnippets();
    model.state().saveProviders();
    EXPECT_TRUE(model.state().storageWarnings().empty());
    // The folder has to be entirely empty, so a temporary file left by one of the saves would fail
    // this too.
    EXPECT_TRUE(std::filesystem::is_empty(data()));
}

TEST_F(AppModelCreation, AFailedSaveBecomesAStorageWarningAndTheListKeepsTheChange) {
    AppModel model(environment);
    // Without write permission on the folder no file can be created in it, so the save below
    // fails.
    std::filesystem::permissions(data(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    SSHHostProfile host;
    host.id = Uuid::random();
    host.label = host.host = "db";
    model.state().setManualHosts({host});
    model.state().saveHosts();
    // Given back before the first check that can end the test, or the folder would stay read-only
    // behind it.
    std::filesystem::permissions(data(), std::filesystem::perms::owner_all);
    // Permission bits don't hold root back, so as root the save goes through and there is no
    // warning to look for.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    ASSERT_EQ(model.state().storageWarnings().size(), 1u);
    EXPECT_EQ(model.state().storageWarnings().front().rfind("Could not save: ", 0), 0u);
    // The host stays in the list although it wasn't saved, so the user's change isn't lost while
    // the program runs.
    EXPECT_EQ(model.state().manualHosts().size(), 1u);
}

// The saved hosts' and providers' files are read with the same bound as every store, so their writes
// keep to it too.
TEST_F(AppModelCreation, NeitherTheHostsNorTheProvidersAreWrittenPastWhatTheirReaderTakes) {
    AppModel model(environment);
    {
        SCOPED_TRACE("hosts");
        // The helper is given a way to build a list around a text of its choosing. The id is a
        // fixed one, so the size of the stored record depends on that text alone.
        test::expectWritesStopAtTheReadBound<std::vector<SSHHostProfile>>(model.state().hostStore(),
                                                                          [](const std::string& text) {
                                                                              SSHHostProfile host;
                                                                              host.id = Uuid();
                                                                              host.host = "db";
                                                                              host.label = text;
                                                                              return std::vector{host};
                                                                          });
    }
    {
        SCOPED_TRACE("providers");
        // As for the hosts, the given text is the part of the record that grows, so its length
        // decides how large the file would be.
        test::expectWritesStopAtTheReadBound<std::vector<AIProviderConfig>>(
            model.state().providerStore(), [](const std::string& text) {
                return std::vector{AIProviderConfig::make("local", AIProviderKind::openAICompatible, text)};
            });
    }
}

// A change to a host list near the bound (one more host, a star that adds a group) would make a
// hosts.json the next start refuses, and the panel would say "No hosts.": the window says why it was
// not saved, and the file keeps the list it held.
TEST_F(AppModelCreation, AChangeThatWouldPassTheReadBoundIsNotSavedAndTheWindowSaysWhy) {
    SSHHostProfile big;
    big.id = Uuid::random();
    big.host = "db";
    // Leaves 400 bytes below the bound for the rest of the record, and the save asserted below
    // shows that this is enough. The host added later brings 1000 characters in its name and
    // label, which is sure to pass the bound.
    big.label = std::string(envelope::maximumFileBytes - 400, 'a');
    ASSERT_TRUE(
        VersionedStore<std::vector<SSHHostProfile>>(data() / "hosts.json", 1, {}, StoreCodecs::hosts())
            .save({big}));
    const std::string stored = test::fileBytes(data() / "hosts.json");
    {
        AppModel model(environment);
        ASSERT_EQ(model.state().manualHosts().size(), 1u);
        SSHHostProfile added;
        added.id = Uuid::random();
        added.host = added.label = std::string(500, 'b');
        model.state().setManualHosts({big, added});
        // Setting the list changes just what is in memory; the bound is met here, when it would be
        // written.
        model.state().saveHosts();
        const auto warnings = model.state().storageWarnings();
        ASSERT_EQ(warnings.size(), 1u);
        // The message goes on with the size the file would have, so the text before it and the
        // text after it are checked separately.
        EXPECT_EQ(
            warnings[0].rfind("Could not save: The change would make the file too large to be read back: "
                              "hosts.json would be ",
                              0),
            0u)
            << warnings[0];
        EXPECT_NE(warnings[0].find("more than the 8 MiB"), std::string::npos) << warnings[0];
    }
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a failure, some 8
    // MiB each.
    EXPECT_TRUE(test::fileBytes(data() / "hosts.json") == stored) << "hosts.json did not keep its bytes";
    // A new model over the same folder must find the old list with no warning, which shows that
    // the refused save left a file that can still be read.
    AppModel restarted(environment);
    EXPECT_EQ(restarted.state().manualHosts(), std::vector{big});
    EXPECT_TRUE(restarted.state().storageWarnings().empty());
}

// A data folder the user made read-only keeps its mode at start-up, so saves into it fail and say so
// instead of going through.
TEST_F(AppModelCreation, AReadOnlyDataFolderStaysReadOnlyAtStartAndItsSavesFail) {
    std::filesystem::create_directories(data());
    ::chmod(data().c_str(), 0550);
    // The results are carried out of the block and checked after the mode has been given back. An
    // assertion that failed inside would leave the folder read-only.
    std::vector<std::string> warnings;
    mode_t started = 0;
    {
        test::FilePermissionsEnforced enforced;
        AppModel model(environment);
        struct stat status {};
        ::stat(data().c_str(), &status);
        // The mask drops the file type, which st_mode also holds, and keeps the permissions with
        // the set-id and sticky bits.
        started = status.st_mode & 07777;
        AppSettings changed = model.state().settings();
        changed.fontSize = 17;
        model.state().setSettings(changed);
        warnings = model.state().storageWarnings();
    }
    ::chmod(data().c_str(), 0700);
    EXPECT_EQ(started, 0550u) << std::oct << started;
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("Could not save: ", 0), 0u) << warnings[0];
    // The warning has to give the full path, so the user can see which folder refuses the write.
    EXPECT_NE(warnings[0].find((data() / "settings.json").string()), std::string::npos) << warnings[0];
    EXPECT_FALSE(std::filesystem::exists(data() / "settings.json"));
}

// Any folder may be named as the data folder (the home folder, a shared 1777 folder): start-up and saves
// leave its mode whole and make only the store files private.
TEST_F(AppModelCreation, AnExistingDataFolderKeepsItsModeAndItsStoresArePrivate) {
    // The three modes stand for an ordinary home folder, a shared folder with the sticky bit and
    // one open to a group.
    for (const mode_t before : {mode_t(0755), mode_t(01777), mode_t(0750)}) {
        SCOPED_TRACE(before);
        std::filesystem::remove_all(data());
        std::filesystem::create_directories(data());
        // Set with chmod because the mode of a newly created folder is cut down by the umask.
        ASSERT_EQ(::chmod(data().c_str(), before), 0);
        {
            AppModel model(environment);
            AppSettings changed = model.state().settings();
            changed.fontSize = 17;
            model.state().setSettings(changed);
            EXPECT_TRUE(model.state().storageWarnings().empty());
        }
        struct stat folder {};
        struct stat settings {};
        ASSERT_EQ(::stat(data().c_str(), &folder), 0);
        ASSERT_EQ(::stat((data() / "settings.json").c_str(), &settings), 0);
        // Masked with 07777 so that a lost sticky bit is noticed: with 0777, both 01777 and 0777
        // would come out as 0777.
        EXPECT_EQ(folder.st_mode & 07777, before) << std::oct << (folder.st_mode & 07777);
        // The settings file is open to its owner alone, even in a folder that others can read or
        // write.
        EXPECT_EQ(settings.st_mode & 07777, 0600u) << std::oct << (settings.st_mode & 07777);
    }
}

// Every save of a full or read-only data folder fails anew: the window must not fill with banners.
TEST_F(AppModelCreation, RepeatedFailedSavesStandAsOneWarningPerStoreAndGoWithTheStoresNextSave) {
    AppModel model(environment);
    const auto readOnly = std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec;
    std::vector<std::string> warnings;
    {
        test::FilePermissionsEnforced enforced;
        std::filesystem::permissions(data(), readOnly);
        // The sizes run from 11 to 30, so each change differs from the one before. Setting equal
        // values would save nothing and so couldn't fail.
        for (int change = 1; change <= 20; ++change) {
            AppSettings changed = model.state().settings();
            changed.fontSize = 10 + change;
            model.state().setSettings(changed);
        }
        ASSERT_EQ(model.state().storageWarnings().size(), 1u);
        for (int save = 0; save < 20; ++save)
            model.state().saveWorkspaces();
        // Twenty failed saves of each of two stores have come down to two warnings, in the order
        // in which the stores first failed.
        warnings = model.state().storageWarnings();
        std::filesystem::permissions(data(), std::filesystem::perms::owner_all);
    }
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_EQ(warnings[0].rfind("Could not save: ", 0), 0u);
    EXPECT_NE(warnings[0].find((data() / "settings.json").string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find((data() / "workspaces.json").string()), std::string::npos) << warnings[1];
    // A temporary file's name carries a random id, so warnings that named it would differ at each
    // save and couldn't be recognised as the same one.
    for (const std::string& warning : warnings)
        EXPECT_EQ(warning.find(".tmp"), std::string::npos) << warning;

    // Once the folder takes writes again, the settings' warning goes with their next save and the
    // workspaces' stays until theirs.
    AppSettings changed = model.state().settings();
    // Not among the sizes used above, so it counts as a change and is saved.
    changed.fontSize = 9;
    model.state().setSettings(changed);
    EXPECT_EQ(model.state().storageWarnings(), std::vector<std::string>{warnings[1]});
    // A store's warning is taken away by a successful save of that same store, so it takes this
    // save to empty the list.
    model.state().saveWorkspaces();
    EXPECT_TRUE(model.state().storageWarnings().empty());
}

// A write killed before its rename leaves its temporary file; the next start clears such files away.
TEST_F(AppModelCreation, TheStoresTemporaryLeftoversAreRemovedAtStartAndTheUsersFilesKept) {
    // The store's name, a UUID and `.tmp` together mark a leftover. The second file has the word
    // "mine" in place of the UUID, so it could be the user's and has to stay.
    const std::string leftover = ".workspaces.json." + Uuid::random().text() + ".tmp";
    writeFile(data() / leftover, "{\"payload\": [");
    writeFile(data() / ".workspaces.json.mine.tmp", "kept");
    AppModel model(environment);
    EXPECT_FALSE(std::filesystem::exists(data() / leftover));
    EXPECT_TRUE(std::filesystem::exists(data() / ".workspaces.json.mine.tmp"));
    EXPECT_TRUE(model.state().storageWarnings().empty());
}

TEST_F(AppModelCreation, RefreshingAnUnchangedAppearanceAnnouncesNothingButStillReapplies) {
    // The test keeps its own pointer to the probe so that it can change what the probe reports
    // once the model has it. The first value is the dark appearance and the second the increased
    // contrast.
    auto probe = std::make_shared<FixedAppearanceProbe>(SystemAppearance{true, false, false});
    environment.appearance = probe;
    AppModel& model = makeModel();
    model.windows().openWindow();
    QSignalSpy dark(&model.state(), &AppState::systemIsDarkChanged);
    QSignalSpy contrast(&model.state(), &AppState::increaseContrastChanged);
    // Opening the window may already have applied the appearance, so the checks count from here
    // and not from zero.
    const int applied = controllers.front()->appearanceApplied;
    model.refreshSystemAppearance();
    EXPECT_EQ(dark.count(), 0);
    // The values are the same, so neither signal is sent, but the window is still told to apply
    // its appearance once more.
    EXPECT_EQ(controllers.front()->appearanceApplied, applied + 1);
    // Both values change in a single refresh, and each has to send its own signal exactly once.
    probe->set({false, true, false});
    model.refreshSystemAppearance();
    EXPECT_EQ(dark.count(), 1);
    EXPECT_EQ(contrast.count(), 1);
    EXPECT_FALSE(model.state().systemIsDark());
    EXPECT_TRUE(model.state().increaseContrast());
}

TEST_F(AppModelCreation, TheTimerSamplesEverySecondAndStopsForQuitting) {
    AppModel& model = makeModel();
    model.panes().startTimer();
    QSignalSpy ticks(&model.panes(), &PaneSessions::tickChanged);
    // The fixture's scheduler moves time forward without waiting. In 3500 ms the timer fires at
    // 1000, 2000 and 3000 ms, which makes three ticks, and the half second left over gives none.
    scheduler.advance(std::chrono::milliseconds(3500));
    EXPECT_EQ(model.panes().tick(), 3);
    EXPECT_EQ(ticks.count(), 3);
    model.terminateAllSessions();
    // The time now stands at 6500 ms. A timer that was still running would have brought the count
    // to 6.
    scheduler.advance(std::chrono::seconds(3));
    EXPECT_EQ(model.panes().tick(), 3);
}

} // namespace
} // namespace ravlen::testing
