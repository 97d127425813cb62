/*
 * Checks where command-line tools are looked for, which match wins and how long an answer is kept.
 * The locator gets the PATH text, the home folder and the executable test as functions, so the
 * tests can feed it made-up folders and count its file probes. Time comes from a manual scheduler
 * that the tests advance by hand, which makes the cache's expiry exact. Searching for agents goes
 * through the same folders and the same cache lifetime as finding a single tool.
 */
#include "AppCore/ToolLocator.h"
#include "TerminalCore/ManualScheduler.h"
#include "common/TemporaryDirectory.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// The real executable test, limited to the test's own folder so that tools installed on this machine
// (in /usr/local/bin, /snap/bin ...) never answer.
ToolLocator::Sources sources(std::optional<std::string> path, std::string home,
                             std::string onlyUnder = "/nowhere/") {
    // Calling rfind with position 0 asks whether the file starts with the prefix. With the default
    // prefix no file under the searched folders passes, which suits tests that look at the folder
    // list alone.
    return {[path] { return path; }, [home] { return home; },
            [onlyUnder](const std::string& file) {
                return file.rfind(onlyUnder, 0) == 0 && AgentCLICatalog::isExecutableFile(file);
            }};
}

TEST(ToolLocator, SearchesPathFirstThenTheInstallFoldersEachOnce) {
    const Strings installFolders{"/home/ada/.local/bin",
                                 "/usr/local/bin",
                                 "/home/ada/.cargo/bin",
                                 "/home/ada/.npm-global/bin",
                                 "/home/ada/.bun/bin",
                                 "/home/linuxbrew/.linuxbrew/bin",
                                 "/snap/bin"};
    // Builds the expected list: the PATH folders, then the install folders not already among them,
    // in their fixed order.
    auto after = [&](Strings first) {
        for (const std::string& folder : installFolders)
            if (std::find(first.begin(), first.end(), folder) == first.end())
                first.push_back(folder);
        return first;
    };
    struct Case {
        std::optional<std::string> path;
        Strings expected;
    };
    // Empty PATH entries are dropped and a repeated folder keeps its first place:
    // "/snap/bin:/usr/bin:/snap/bin" gives those two, then the six other install folders. Folders
    // are compared as text, so "/home/ada/.local/bin/" with its final slash does not stop
    // "/home/ada/.local/bin" from being listed as well.
    const std::vector<Case> cases{
        {"/usr/bin:/opt/homebrew/bin", after({"/usr/bin", "/opt/homebrew/bin"})},
        {"/usr/bin::/bin:", after({"/usr/bin", "/bin"})},
        {"::", installFolders},
        {std::nullopt, installFolders},
        {"/snap/bin:/usr/bin:/snap/bin", after({"/snap/bin", "/usr/bin"})},
        {"/home/ada/.local/bin/:/usr/local/bin", after({"/home/ada/.local/bin/", "/usr/local/bin"})},
    };
    ManualScheduler scheduler;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.value_or("(no PATH)"));
        ToolLocator locator(scheduler, sources(c.path, "/home/ada"));
        EXPECT_EQ(locator.searchDirectories(), c.expected);
    }
}

TEST(ToolLocator, FindsTheFirstExecutableFileAndSkipsDirectoriesAndPlainFiles) {
    test::TemporaryDirectory folders;
    const auto first = folders / "first";
    const auto second = folders / "second";
    folders.write("first/tmux/keep", "");               // a directory named like the tool
    folders.write("first/zellij", "#!/bin/sh\n", 0644); // not executable
    folders.write("second/tmux", "#!/bin/sh\n", 0755);
    folders.write("second/zellij", "#!/bin/sh\n", 0755);
    folders.write("home/.local/bin/zellij", "#!/bin/sh\n", 0755);
    folders.write("home/.cargo/bin/claude", "#!/bin/sh\n", 0755);

    ManualScheduler scheduler;
    // The slash ending the limit keeps a sibling folder whose name merely begins the same from
    // matching.
    ToolLocator locator(scheduler, sources(first.string() + "::" + second.string(),
                                           (folders / "home").string(), folders.path().string() + "/"));
    EXPECT_EQ(locator.find("tmux"), (second / "tmux").string());
    // The copy in the first folder lacks the executable bit, and the one under the home folder
    // comes after PATH.
    EXPECT_EQ(locator.find("zellij"), (second / "zellij").string());
    EXPECT_EQ(locator.find("screen"), std::nullopt);

    const std::vector<DetectedAgentCLI> agents = locator.detectedAgents();
    ASSERT_EQ(agents.size(), 1u);
    EXPECT_EQ(agents[0].cli.id, "claude");
    EXPECT_EQ(agents[0].executablePath, (folders / "home/.cargo/bin/claude").string());
}

TEST(ToolLocator, AnswersMissesIncludedLastSixtySecondsFromTheEmptying) {
    test::TemporaryDirectory folder;
    ManualScheduler scheduler;
    int probes = 0;
    ToolLocator::Sources counted =
        sources(folder.path().string(), folder.path().string(), folder.path().string() + "/");
    // The capture copies the original test before the assignment replaces it, so the wrapper
    // counts and then calls the real one, not itself.
    counted.isExecutable = [&probes, test = counted.isExecutable](const std::string& path) {
        ++probes;
        return test(path);
    };
    ToolLocator locator(scheduler, counted);

    EXPECT_EQ(locator.find("tmux"), std::nullopt); // the first use empties the cache
    const int probesPerLookup = probes;
    EXPECT_EQ(locator.find("tmux"), std::nullopt);
    EXPECT_EQ(probes, probesPerLookup) << "a cached miss touches no file";
    EXPECT_TRUE(locator.detectedAgents().empty());

    scheduler.advance(50s);
    EXPECT_EQ(locator.find("zellij"), std::nullopt); // first looked up 50 s after the emptying
    folder.write("zellij", "#!/bin/sh\n", 0755);
    folder.write("codex", "#!/bin/sh\n", 0755);
    scheduler.advance(10s);
    // The lifetime runs from the emptying, not from the entry: this miss is just 10 s old, yet one
    // second later it is dropped with everything else.
    EXPECT_EQ(locator.find("zellij"), std::nullopt) << "60 s after the emptying the cache still answers";
    EXPECT_TRUE(locator.detectedAgents().empty());

    scheduler.advance(1s);
    EXPECT_EQ(locator.find("zellij"), (folder / "zellij").string());
    ASSERT_EQ(locator.detectedAgents().size(), 1u);
    EXPECT_EQ(locator.detectedAgents()[0].cli.id, "codex");

    std::filesystem::remove(folder / "zellij");
    // The cache was emptied again at 61 s. At 91 s it still holds the removed tool; at 122 s, 61 s
    // after that emptying, the folder is searched anew.
    scheduler.advance(30s);
    EXPECT_EQ(locator.find("zellij"), (folder / "zellij").string()) << "a removed tool is noticed only later";
    scheduler.advance(31s);
    EXPECT_EQ(locator.find("zellij"), std::nullopt);
}

} // namespace
} // namespace ravlen
