/*
 * Checks how the list of login shells is built: parsing a shells file, choosing the default shell
 * with its fallbacks, and merging both into the installed shells. The executable check is passed
 * in as a function, so most cases use a made-up set of files or a temporary folder and do not
 * depend on the machine. A few checks use the real system and assert only what must hold on any
 * machine.
 */
#include "PTYProcess/ShellCatalog.h"
#include "ProcessTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace ravlen {
namespace {

TEST(ShellCatalog, ParsesAbsolutePathsFromAShellsFile) {
    struct Case {
        std::string name;
        std::string text;
        std::vector<std::string> expected;
    };
    // A '#' starts a comment anywhere in a line, spaces and tabs around a path are trimmed, and
    // "fish" is dropped because it is not absolute. Among the line breaks, C2 85 is U+0085, and E2
    // 80 A8 and E2 80 A9 are U+2028 and U+2029. Duplicates are left in at this stage.
    const std::vector<Case> cases = {
        {"comments, blanks, spaces and bare names",
         "# /etc/shells: valid login shells\n/bin/zsh # the default\n\n   /bin/bash \t\nfish\n",
         {"/bin/zsh", "/bin/bash"}},
        {"every kind of line break",
         "/a\r\n/b\r/c\v/d\f/e\xC2\x85/f\xE2\x80\xA8/g\xE2\x80\xA9/h",
         {"/a", "/b", "/c", "/d", "/e", "/f", "/g", "/h"}},
        {"duplicates stay, order kept",
         "/bin/sh\n/usr/bin/sh\n/bin/sh",
         {"/bin/sh", "/usr/bin/sh", "/bin/sh"}},
        {"comment only", "#/bin/zsh", {}},
        {"empty", "", {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        EXPECT_EQ(ShellCatalog::parseShellsFile(testCase.text), testCase.expected);
    }
}

TEST(ShellCatalog, DefaultShellFallsBackWhenTheAccountsShellIsUnusable) {
    struct Case {
        std::string accountShell;
        std::set<std::string> executables;
        std::string expected;
    };
    // The fallbacks are tried in the order zsh, bash, sh. The last row has no executable at all
    // and still expects /bin/sh, so the caller gets a path in any case.
    const std::vector<Case> cases = {
        {"/usr/bin/fish", {"/usr/bin/fish", "/bin/zsh"}, "/usr/bin/fish"},
        {"/missing/shell", {"/bin/zsh", "/bin/bash", "/bin/sh"}, "/bin/zsh"},
        {"", {"/bin/bash", "/bin/sh"}, "/bin/bash"},
        {"/missing/shell", {"/bin/sh"}, "/bin/sh"},
        {"/missing/shell", {}, "/bin/sh"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.accountShell);
        auto isExecutable = [&](const std::string& path) { return testCase.executables.contains(path); };
        EXPECT_EQ(ShellCatalog::defaultShell(testCase.accountShell, isExecutable), testCase.expected);
    }
    EXPECT_TRUE(ShellCatalog::isExecutableFile(ShellCatalog::defaultShell()));
}

TEST(ShellCatalog, InstalledShellsKeepTheFirstOfEachResolvedPathUnderItsOwnName) {
    testing::TemporaryDirectory folder;
    const std::string base = folder.path().string();
    auto makeFile = [&](const std::string& name, mode_t mode) {
        const std::string path = base + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n";
        // Sets the mode explicitly, because a newly created file has no execute permission.
        chmod(path.c_str(), mode);
        return path;
    };
    const std::string real = makeFile("real-shell", 0755);
    const std::string other = makeFile("other-shell", 0755);
    const std::string plain = makeFile("plain-file", 0644);
    const std::string link = base + "/link-shell";
    ASSERT_EQ(symlink(real.c_str(), link.c_str()), 0);
    const std::string shellsFile = base + "/shells";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read below.
    std::ofstream(shellsFile) << "# test\n"
                              << link << "\n"
                              << real << "\n"
                              << plain << "\n"
                              << other << "\n"
                              << base << "/missing\n";

    // Only this folder's files count, so the machine's own shells stay out of the answer.
    auto inFolder = [&](const std::string& path) {
        return path.starts_with(base + "/") && ShellCatalog::isExecutableFile(path);
    };
    const std::vector<ShellInfo> shells = ShellCatalog::installedShells(shellsFile, inFolder);
    // The link comes first and resolves to the same file as real-shell, so the link stays under
    // its own path and real-shell is dropped as a duplicate. The plain file is not executable and
    // the last entry doesn't exist. This has to be an assertion that stops the test, since the
    // next line reads the first element.
    ASSERT_EQ(shells, (std::vector<ShellInfo>{{link}, {other}}));
    EXPECT_EQ(shells[0].name(), "link-shell");

    EXPECT_EQ(ShellCatalog::installedShells(base + "/no-such-file", inFolder), std::vector<ShellInfo>{});
    // The first line alone would be a valid entry; the bytes FF FE on the second make the whole
    // file count for nothing.
    std::ofstream(shellsFile, std::ios::trunc) << real << "\n\xFF\xFE\n";
    EXPECT_EQ(ShellCatalog::installedShells(shellsFile, inFolder), std::vector<ShellInfo>{})
        << "a shells file that is not UTF-8 contributes nothing";
}

TEST(ShellCatalog, TheMachinesShellsIncludeTheDefaultShellFirst) {
    const std::vector<ShellInfo> shells = ShellCatalog::installedShells();
    ASSERT_FALSE(shells.empty());
    EXPECT_EQ(shells.front().path, ShellCatalog::defaultShell());
}

} // namespace
} // namespace ravlen
