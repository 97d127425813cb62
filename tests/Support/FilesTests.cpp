/*
 * Runs the file helpers against a real file system, inside fresh temporary directories, so modes,
 * directory entries and error codes come from the kernel. Content goes in through writeAtomically
 * and comes back through readAll, while failures are compared by code and by a fragment of the
 * message. The readAll cases also set an OpenWatch on the folder before the call, which shows
 * whether the path was opened at all.
 */
#include "Support/Files.h"
#include "common/CaseTable.h"
#include "common/OpenWatch.h"
#include "common/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>

using namespace ravlen;
namespace fs = std::filesystem;

namespace {

// Keeps the permission bits together with the set-id and sticky bits and drops the file type, so
// 01777 compares whole. stat follows a symbolic link, so for a link this is the mode of its
// target.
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
    // The second write meets an existing target, which is the replacing path; the first one only
    // creates the file.
    ASSERT_TRUE(files::writeAtomically(target, "second"));
    EXPECT_EQ(*files::readAll(target), "second");
    EXPECT_EQ(modeOf(target), 0600u);
    // The iterator skips only dot and dot-dot, so a leftover temporary under any name, hidden or
    // not, would raise the count to 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

TEST(Files, AtomicWriteIntoMissingFolderFailsAndReportsThePath) {
    test::TemporaryDirectory folder;
    auto result = files::writeAtomically(folder.path() / "missing" / "x.json", "data");
    ASSERT_FALSE(result);
    // The write does not create parent folders. A caller that may lack the folder has to run
    // ensureDirectory first.
    EXPECT_EQ(result.error().code, ENOENT);
    EXPECT_NE(result.error().message.find("missing"), std::string::npos);
}

TEST(Files, RenameNoReplaceNeverOverwrites) {
    test::TemporaryDirectory folder;
    ASSERT_TRUE(files::writeAtomically(folder.path() / "a", "a"));
    ASSERT_TRUE(files::writeAtomically(folder.path() / "b", "b"));
    // Both names exist with different contents, so reading both back shows that the refused rename
    // neither replaced the target nor lost the source.
    auto clash = files::renameNoReplace(folder.path() / "a", folder.path() / "b");
    ASSERT_FALSE(clash);
    EXPECT_EQ(clash.error().code, EEXIST);
    EXPECT_EQ(*files::readAll(folder.path() / "a"), "a");
    EXPECT_EQ(*files::readAll(folder.path() / "b"), "b");
    // The same source moves once the target name is free, which ties the refusal above to the
    // existing target alone.
    ASSERT_TRUE(files::renameNoReplace(folder.path() / "a", folder.path() / "c"));
    EXPECT_FALSE(fs::exists(folder.path() / "a"));
    EXPECT_EQ(*files::readAll(folder.path() / "c"), "a");
}

TEST(Files, EnsureDirectoryCreatesParentsWithMode) {
    test::TemporaryDirectory folder;
    // Neither level exists yet, so both must be created in one call. The mode is checked on the
    // innermost folder only.
    const fs::path nested = folder.path() / "x" / "Ravlen";
    ASSERT_TRUE(files::ensureDirectory(nested));
    EXPECT_EQ(modeOf(nested), 0700u);
    EXPECT_FALSE(files::readAll(folder.path() / "none"));
}

TEST(Files, EnsureDirectoryLeavesTheModeOfAFolderThatExistsWhole) {
    struct Case {
        mode_t before;
        mode_t after;
    };
    // The mode must survive unchanged even where it denies the owner writing (0500) or reading
    // (0300), or carries the sticky bit (01777).
    for (const Case& c : {Case{0700, 0700}, Case{0755, 0755}, Case{0500, 0500}, Case{0550, 0550},
                          Case{0300, 0300}, Case{01777, 01777}}) {
        SCOPED_TRACE(c.before);
        test::TemporaryDirectory folder;
        const fs::path existing = folder.path() / "Ravlen";
        ASSERT_EQ(::mkdir(existing.c_str(), 0700), 0);
        // The mode given to mkdir is filtered by the umask, so chmod sets the exact bits
        // afterwards.
        ASSERT_EQ(::chmod(existing.c_str(), c.before), 0);
        ASSERT_TRUE(files::ensureDirectory(existing));
        EXPECT_EQ(modeOf(existing), c.after);
    }
}

// A FIFO without a writer would hold the open, and then the read, for ever: start-up reads its stores
// through here before any window shows.
TEST(Files, ReadAllOpensAndReadsRegularFilesOnlyAndNeverWaits) {
    struct Case {
        std::string name;
        std::function<void(const fs::path&)> make;
        std::optional<std::string> text; // nothing: the read fails
        int code = 0;
        std::string said; // part of the message
    };
    const Case cases[] = {
        {"regular file", [](const fs::path& path) { std::ofstream(path) << "stored"; }, "stored"},
        {"FIFO", [](const fs::path& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }, std::nullopt,
         files::notRegularFile, "not a regular file (a FIFO)"},
        {"folder", [](const fs::path& path) { fs::create_directory(path); }, std::nullopt,
         files::notRegularFile, "not a regular file (a folder)"},
        {"device behind a link", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
         std::nullopt, files::notRegularFile, "not a regular file (a device)"},
        {"missing", [](const fs::path&) {}, std::nullopt, ENOENT, "No such file"},
    };
    test::forEachCase(cases, [](const Case& c) {
        test::TemporaryDirectory folder;
        const fs::path path = folder / "settings.json";
        c.make(path);
        // The watch starts after make, since creating the regular file opens it too, and before
        // readAll, whose opens are the ones to be seen.
        test::OpenWatch watch(folder.path());
        ASSERT_TRUE(watch.ready());
        const auto read = files::readAll(path);
        // Only what is read is opened: opening a FIFO or a device is an act of its own.
        EXPECT_EQ(watch.opened().contains("settings.json"), c.text.has_value());
        if (c.text) {
            ASSERT_TRUE(read);
            EXPECT_EQ(*read, *c.text);
            // Leaves the lambda for this case only; the remaining checks apply to failed reads.
            return;
        }
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().code, c.code);
        EXPECT_NE(read.error().message.find(c.said), std::string::npos) << read.error().message;
        EXPECT_NE(read.error().message.find(path.string()), std::string::npos) << read.error().message;
    });
}
