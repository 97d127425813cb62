#include "StoreTestFiles.h"
#include "common/TemporaryDirectory.h"

#include "SessionStore/StoreLocations.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace ravlen {
namespace {

namespace fs = std::filesystem;
using storetest::permissions;
using test::TemporaryDirectory;

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { old_ ? ::setenv(name_, old_->c_str(), 1) : ::unsetenv(name_); }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(StoreLocations, StandardFolderFollowsXdgDataHomeElseTheHomeFolder) {
    struct Case {
        const char* dataHome;
        fs::path expected;
    };
    const Case cases[] = {
        {"/data/me", "/data/me/Ravlen"},
        {nullptr, "/home/tester/.local/share/Ravlen"},
        {"", "/home/tester/.local/share/Ravlen"},
        {"relative/dir", "/home/tester/.local/share/Ravlen"},
    };
    const ScopedEnv home("HOME", "/home/tester");
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.dataHome ? testCase.dataHome : "(unset)");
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

TEST(StoreLocations, PrepareCreatesThePrivateFolderAndNarrowsAnExistingOne) {
    TemporaryDirectory folder;
    const StoreLocations fresh(folder / "a" / "b" / "Ravlen");
    const mode_t previousMask = ::umask(0);
    const auto prepared = fresh.prepare();
    ::umask(previousMask);
    ASSERT_TRUE(prepared.ok()) << prepared.error().message;
    EXPECT_EQ(permissions(folder / "a"), 0700u);
    EXPECT_EQ(permissions(fresh.root), 0700u);
    EXPECT_TRUE(fresh.prepare().ok()) << "an existing folder is fine";

    fs::create_directory(folder / "wide");
    fs::permissions(folder / "wide", fs::perms(0755));
    ASSERT_TRUE(StoreLocations(folder / "wide").prepare().ok());
    EXPECT_EQ(permissions(folder / "wide"), 0700u);

    storetest::writeFile(folder / "file", "x");
    EXPECT_FALSE(StoreLocations(folder / "file" / "Ravlen").prepare().ok());
}

} // namespace
} // namespace ravlen
