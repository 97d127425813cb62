#include "Support/Files.h"
#include "common/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>

using namespace ravlen;
namespace fs = std::filesystem;

namespace {

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

} // namespace

TEST(Files, AtomicWriteReplacesWholeFileWithPrivateModeAndLeavesNoTemporary) {
    test::TemporaryDirectory folder;
    const fs::path target = folder.path() / "store.json";
    ASSERT_TRUE(files::writeAtomically(target, "first"));
    ASSERT_TRUE(files::writeAtomically(target, "second"));
    EXPECT_EQ(*files::readAll(target), "second");
    EXPECT_EQ(modeOf(target), 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(Files, AtomicWriteIntoMissingFolderFailsAndReportsThePath) {
    test::TemporaryDirectory folder;
    auto result = files::writeAtomically(folder.path() / "missing" / "x.json", "data");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, ENOENT);
    EXPECT_NE(result.error().message.find("missing"), std::string::npos);
}

TEST(Files, RenameNoReplaceNeverOverwrites) {
    test::TemporaryDirectory folder;
    ASSERT_TRUE(files::writeAtomically(folder.path() / "a", "a"));
    ASSERT_TRUE(files::writeAtomically(folder.path() / "b", "b"));
    auto clash = files::renameNoReplace(folder.path() / "a", folder.path() / "b");
    ASSERT_FALSE(clash);
    EXPECT_EQ(clash.error().code, EEXIST);
    EXPECT_EQ(*files::readAll(folder.path() / "a"), "a");
    EXPECT_EQ(*files::readAll(folder.path() / "b"), "b");
    ASSERT_TRUE(files::renameNoReplace(folder.path() / "a", folder.path() / "c"));
    EXPECT_FALSE(fs::exists(folder.path() / "a"));
    EXPECT_EQ(*files::readAll(folder.path() / "c"), "a");
}

TEST(Files, EnsureDirectoryCreatesParentsWithMode) {
    test::TemporaryDirectory folder;
    const fs::path nested = folder.path() / "x" / "Ravlen";
    ASSERT_TRUE(files::ensureDirectory(nested));
    EXPECT_EQ(modeOf(nested), 0700u);
    EXPECT_FALSE(files::readAll(folder.path() / "none"));
}
