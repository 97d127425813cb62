/*
 * Checks where the data folder lies, what the files in it are called, how prepare() creates it and
 * what start-up clears out of it. Two things used here belong to the whole process, the
 * environment and the umask. ScopedEnv restores the first by scope, and the tests put the second
 * back by hand right after the call under test. The folder tests work with real modes and files
 * inside a TemporaryDirectory.
 */
#include "StoreTestFiles.h"
#include "common/CaseTable.h"
#include "common/TemporaryDirectory.h"

#include "SessionStore/HistoryStore.h"
#include "SessionStore/StoreFiles.h"
#include "SessionStore/StoreLocations.h"
#include "Support/Uuid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace ravlen {
namespace {

namespace fs = std::filesystem;
using storetest::permissions;
using test::TemporaryDirectory;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value removes the variable for the scope, which is different from setting it to an
    // empty text.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied before the change below, because setenv may invalidate the text that getenv
        // points to.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    // An empty old_ means the variable did not exist before, so it is removed again and not left
    // behind as an empty one.
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    // Kept as a pointer, so the name must outlive the object; the callers here pass literals.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StoreLocations, StandardFolderFollowsXdgDataHomeElseTheHomeFolder) {
    struct Case {
        const char* dataHome;
        fs::path expected;
    };
    // Only an absolute path in XDG_DATA_HOME counts. Unset, empty and relative values all fall
    // back to .local/share in the home folder.
    const Case cases[] = {
        {"/data/me", "/data/me/Ravlen"},
        {nullptr, "/home/tester/.local/share/Ravlen"},
        {"", "/home/tester/.local/share/Ravlen"},
        {"relative/dir", "/home/tester/.local/share/Ravlen"},
    };
    const ScopedEnv home("HOME", "/home/tester");
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.dataHome ? testCase.dataHome : "(unset)");
        // Declared inside the loop, so each case is undone before the next one reads the old
        // value.
        const ScopedEnv dataHome("XDG_DATA_HOME", testCase.dataHome);
        EXPECT_EQ(StoreLocations::standard().root, testCase.expected);
    }
}

TEST(StoreLocations, FilesHaveTheirFixedNamesInTheRoot) {
    const StoreLocations locations(fs::path("/r"));
    EXPECT_EQ(locations.settings(), "/r/settings.json");
    EXPECT_EQ(locations.lastSession(), "/r/last-session.json");
    EXPECT_EQ(locations.workspaces(), "/r/workspaces.json");
    EXPECT_EQ(locations.snippets(), "/r/snippets.json");
    EXPECT_EQ(locations.history(), "/r/history.jsonl");
    EXPECT_EQ(locations.hosts(), "/r/hosts.json");
    EXPECT_EQ(locations.providers(), "/r/ai-providers.json");
    EXPECT_EQ(locations, StoreLocations(fs::path("/r")));
    EXPECT_NE(locations, StoreLocations(fs::path("/s")));
}

TEST(StoreLocations, PrepareCreatesThePrivateFolderAndLeavesAnExistingOneAsItIs) {
    TemporaryDirectory folder;
    const StoreLocations fresh(folder / "a" / "b" / "Ravlen");
    // With no bits masked, the 0700 seen below must come from prepare() itself and cannot be the
    // work of a strict umask.
    const mode_t previousMask = ::umask(0);
    const auto prepared = fresh.prepare();
    ::umask(previousMask);
    // Asserted only after the mask is back, since a failed ASSERT leaves the test at once and
    // would carry a mask of 0 into later tests.
    ASSERT_TRUE(prepared.ok()) << prepared.error().message;
    EXPECT_EQ(permissions(folder / "a"), 0700u);
    EXPECT_EQ(permissions(fresh.root), 0700u);
    EXPECT_TRUE(fresh.prepare().ok()) << "an existing folder is fine";

    fs::create_directory(folder / "wide");
    fs::permissions(folder / "wide", fs::perms(0755));
    ASSERT_TRUE(StoreLocations(folder / "wide").prepare().ok());
    EXPECT_EQ(permissions(folder / "wide"), 0755u);

    // A regular file in the parent's place cannot hold a folder, so prepare() has to report
    // failure.
    storetest::writeFile(folder / "file", "x");
    EXPECT_FALSE(StoreLocations(folder / "file" / "Ravlen").prepare().ok());
}

// The data folder may be one the user made, or any folder named with RavlenDataDir (the home folder, a
// shared 1777 folder): start-up leaves its mode whole. A folder made here is the owner's in full,
// whatever the umask.
TEST(StoreLocations, PrepareLeavesTheModeOfAnExistingFolderWhole) {
    struct Case {
        mode_t before;
        unsigned after;
    };
    const Case cases[] = {
        {0700, 0700}, {0750, 0750}, {0755, 0755}, {0711, 0711},   {0777, 0777},
        {0500, 0500}, {0555, 0555}, {0550, 0550}, {0300, 0300},   {0000, 0000},
        {0070, 0070}, {0100, 0100}, {0600, 0600}, {02750, 02750}, {01777, 01777},
    };
    // Writes a mode with its leading zero, for instance "0750". The text serves as folder name and
    // in messages, and the modes in the table are distinct, so the names do not clash.
    auto octal = [](unsigned mode) {
        std::ostringstream text;
        text << std::showbase << std::oct << mode;
        return text.str();
    };
    TemporaryDirectory folder;
    test::forEachCase(cases, [&](const Case& c) {
        SCOPED_TRACE(octal(c.before));
        const fs::path root = folder / octal(c.before);
        fs::create_directory(root);
        // Set separately from the creation, because the umask would take bits away from a mode
        // given to mkdir.
        ASSERT_EQ(::chmod(root.c_str(), c.before), 0);
        EXPECT_TRUE(StoreLocations(root).prepare().ok());
        EXPECT_EQ(octal(permissions(root)), octal(c.after));
        ::chmod(root.c_str(), 0700); // so the temporary folder can be removed
    });

    // This mask takes write and search from the owner: 0700 would shrink to 0400, a folder nothing
    // can be created in. The mode has to be set explicitly after creation to come out as 0700.
    const mode_t previousMask = ::umask(0377);
    const auto prepared = StoreLocations(folder / "made").prepare();
    ::umask(previousMask);
    ASSERT_TRUE(prepared.ok()) << prepared.error().message;
    EXPECT_EQ(octal(permissions(folder / "made")), "0700");
}

TEST(StoreLocations, StartUpRemovesOnlyTheStoresOwnTemporaryLeftovers) {
    TemporaryDirectory folder;
    const StoreLocations locations(folder / "Ravlen");
    ASSERT_TRUE(locations.prepare().ok());
    const fs::path root = locations.root;
    const std::string id = Uuid::random().text();

    // What a write of each store killed before its rename leaves, named as the writers name them.
    std::vector<std::string> leftovers{".history." + id + ".tmp"};
    // Built by the function the writers use, so these names follow any change to it. The history
    // name above is spelled out in full instead.
    for (const fs::path& store : {locations.settings(), locations.lastSession(), locations.workspaces(),
                                  locations.snippets(), locations.hosts(), locations.providers()})
        leftovers.push_back(storefiles::temporaryName(store.filename().string()));
    leftovers.push_back(storefiles::temporaryName(HistoryStore::temporaryStem));
    for (const std::string& name : leftovers)
        storetest::writeFile(root / name, "{\"payload\": ");

    // The user's files, the stores' own, and names that only look like a leftover.
    const std::vector<std::string> kept{
        "settings.json",
        "workspaces.json.unreadable-1700000000",
        ".settings.json.tmp",
        ".settings.json.tmp-AbC123",
        "settings.json." + id + ".tmp",
        ".settings.json." + id + ".tmp.bak",
        ".settings.json." + id + ".tmpx",
        ".settings.json.x" + id + ".tmp",
        ".notes.json." + id + ".tmp",
        ".history.jsonl." + id + ".tmp",
        ".snippets.json." + std::string(id.size(), 'Z') + ".tmp",
        ".hosts.json." +
            [&] {
                // The id in lower case is no match, so the cleanup goes by the exact form in which
                // ids are written.
                std::string lower = id;
                std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
                return lower;
            }() +
            ".tmp",
    };
    for (const std::string& name : kept)
        storetest::writeFile(root / name, "mine");
    // A link named like a leftover goes nowhere and takes nothing with it; neither does a folder.
    storetest::writeFile(folder / "target", "mine");
    const std::string link = ".workspaces.json." + Uuid::random().text() + ".tmp";
    fs::create_symlink(folder / "target", root / link);
    const std::string subfolder = ".snippets.json." + Uuid::random().text() + ".tmp";
    fs::create_directory(root / subfolder);
    // A perfect leftover name one level down must survive, because the cleanup does not descend
    // into folders.
    storetest::writeFile(root / subfolder / (".settings.json." + id + ".tmp"), "deeper");

    locations.removeTemporaryLeftovers();

    // The leftovers are absent from this list, so one comparison proves both that they are gone
    // and that everything else is still there. It is sorted to match folderEntries.
    std::vector<std::string> expected = kept;
    expected.push_back(link);
    expected.push_back(subfolder);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(storetest::folderEntries(root), expected);
    EXPECT_EQ(storetest::readFile(folder / "target"), "mine");
    EXPECT_TRUE(fs::exists(root / subfolder / (".settings.json." + id + ".tmp")));

    // A missing folder is no error.
    StoreLocations(folder / "absent").removeTemporaryLeftovers();
}

} // namespace
} // namespace ravlen
