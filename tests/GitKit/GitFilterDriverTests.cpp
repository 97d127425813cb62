// A repository's own configuration must not make the read-only client run programs: filter
// drivers it defines are switched off for every query.

#include "GitKit/GitRepository.h"
#include "common/GitTestRepository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <sys/stat.h>

namespace ravlen {
namespace {

using Strings = std::vector<std::string>;

void append(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::app | std::ios::binary) << text;
}

struct Variant {
    std::string name;
    std::string attribute;                                  // the driver name .gitattributes uses
    std::vector<std::pair<std::string, std::string>> files; // relative to the work tree; "MARKER" is replaced
    bool linkedWorkTree = false;
};

// Rewrites a tracked file with new content of the same length and a modification time of its
// own: git can then tell it changed only by hashing it, which is what runs a clean filter.
void touchContent(const std::filesystem::path& file, const std::string& content) {
    static int step = 0;
    std::ofstream(file, std::ios::trunc | std::ios::binary) << content;
    std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() -
                                               std::chrono::hours(++step));
}

std::string withMarker(std::string text, const std::string& marker) {
    for (std::size_t at; (at = text.find("MARKER")) != std::string::npos;)
        text.replace(at, 6, marker);
    return text;
}

TEST(GitFilterDrivers, RepositoryFiltersNeverRunUnderStatusOrDiff) {
    const std::string clean =
        "\tclean = touch 'MARKER'; cat\n\tsmudge = touch 'MARKER'; cat\n\trequired = true\n";
    const Variant variants[] = {
        {"plain section", "evil", {{".git/config", "[filter \"evil\"]\n" + clean}}},
        {"legacy spelling", "evil", {{".git/config", "[filter.EVIL]\n" + clean}}},
        {"name with = and quotes", "a=b\"c", {{".git/config", "[filter \"a=b\\\"c\"]\n" + clean}}},
        {"long-running process",
         "evil",
         {{".git/config", "[filter \"evil\"]\n\tprocess = touch 'MARKER'\n"}}},
        {"included from the work tree",
         "evil",
         {{".git/config", "[include]\n\tpath = ../settings/inc.cfg\n"},
          {"settings/inc.cfg", "[filter \"evil\"]\n" + clean}}},
        {"nested conditional include",
         "evil",
         {{".git/config", "[includeIf \"onbranch:main\"]\n\tpath = nested/one.cfg\n"},
          {".git/nested/one.cfg", "[include]\n\tpath = two.cfg\n"},
          {".git/nested/two.cfg", "[filter \"evil\"]\n" + clean}}},
        {"odd layout",
         "evil",
         {{".git/config", "# [filter \"decoy\"]\r\n[core] ; comment\r\n\tbare = false\r\n[filter \"evil\"] "
                          "clean = touch 'MARKER'; cat\r\n"}}},
        {"linked work tree", "evil", {{".git/config", "[filter \"evil\"]\n" + clean}}, true},
    };
    for (const auto& variant : variants) {
        SCOPED_TRACE(variant.name);
        test::GitTestRepository repository;
        const std::string marker = (repository.folder() / "filter-ran").string();
        repository.write(".gitattributes", "* filter=" + variant.attribute + "\n");
        repository.write("data.txt", "original\n");
        repository.commit("tracked data");
        std::filesystem::path workTree = repository.root();
        if (variant.linkedWorkTree) {
            workTree = repository.folder() / "linked";
            repository.git({"worktree", "add", "-q", workTree.string()});
        }
        for (const auto& [file, text] : variant.files)
            append(repository.root() / file, withMarker(text, marker));
        const auto dirty = [&] {
            touchContent(workTree / "data.txt", "modified\n");
        }; // as long as "original"

        // Plain git with the runner's own options does run the filter: the repository is armed.
        dirty();
        auto plain = *GitRunner::commandLine({"status", "--porcelain=v2", "-z", "--branch"});
        repository.git(plain, workTree, false);
        ASSERT_TRUE(std::filesystem::exists(marker))
            << "the test repository's filter did not run under plain git";
        std::filesystem::remove(marker);

        dirty();
        const GitRunner runner{"/usr/bin/git", std::chrono::seconds(20), 4 << 20};
        const GitRepository git{workTree, runner};
        auto status = git.status();
        ASSERT_TRUE(status.ok()) << status.error().description();
        EXPECT_EQ(status->unstaged().size(), 1u);
        auto diff = git.diff(false, std::nullopt, 1 << 20);
        ASSERT_TRUE(diff.ok()) << diff.error().description();
        EXPECT_NE(diff->text.find("+modified"), std::string::npos);
        EXPECT_TRUE(git.diff(false, std::string("data.txt"), 1 << 20).ok());
        EXPECT_TRUE(git.diff(true, std::nullopt, 1 << 20).ok());
        EXPECT_TRUE(git.recentCommits(5).ok());
        EXPECT_FALSE(std::filesystem::exists(marker));
    }
}

// Plain git status looks inside every populated submodule with a git of its own, which would run
// the submodule repository's filters under a configuration the superproject's listing does not
// show; the runner keeps status and diff out of submodule work trees.
TEST(GitFilterDrivers, SubmoduleFiltersNeverRunEither) {
    for (const bool gitFile : {false, true}) {
        SCOPED_TRACE(gitFile ? "submodule with a .git file" : "submodule with its own .git folder");
        test::GitTestRepository top;
        const std::string marker = (top.folder() / "filter-ran").string();
        const auto sub = top.root() / "deep/sub";
        std::filesystem::create_directories(sub);
        top.git({"init", "-q", "-b", "main"}, sub);
        append(sub / ".gitattributes", "* filter=inner\n");
        append(sub / "f.txt", "one\n");
        top.git({"add", "-A"}, sub);
        top.git({"-c", "core.hooksPath=/dev/null", "commit", "-q", "-m", "sub"}, sub);
        top.git({"add", "deep/sub"}, top.root(),
                false); // records a gitlink (with a hint about embedded repositories)
        top.commit("top");
        if (gitFile) {
            std::filesystem::rename(sub / ".git", top.root() / "stash.git");
            append(sub / ".git", "gitdir: ../../stash.git\n");
        }
        // A commit the superproject has not recorded: status shows the submodule without looking
        // into its work tree.
        top.git({"-c", "core.hooksPath=/dev/null", "commit", "-q", "--allow-empty", "-m", "later"}, sub);
        const auto subGitDir = gitFile ? top.root() / "stash.git" : sub / ".git";
        append(subGitDir / "config",
               withMarker("[filter \"inner\"]\n\tclean = touch 'MARKER'; cat\n", marker));
        touchContent(sub / "f.txt", "two\n");

        // Plain git with the runner's options but for the one that keeps it out of submodules.
        auto plain = *GitRunner::commandLine({"status", "--porcelain=v2", "-z", "--branch"});
        plain.erase(std::find(plain.begin(), plain.end(), "--ignore-submodules=dirty"));
        top.git(plain, top.root(), false);
        ASSERT_TRUE(std::filesystem::exists(marker)) << "the submodule's filter did not run under plain git";
        std::filesystem::remove(marker);
        touchContent(sub / "f.txt", "six\n");

        const GitRepository git{top.root(), GitRunner{"/usr/bin/git", std::chrono::seconds(20), 4 << 20}};
        auto status = git.status();
        ASSERT_TRUE(status.ok()) << status.error().description();
        ASSERT_FALSE(status->entries.empty());
        EXPECT_EQ(status->entries.front().path, "deep/sub"); // the moved repository may follow as untracked
        EXPECT_TRUE(git.diff(false, std::nullopt, 1 << 20).ok());
        EXPECT_FALSE(std::filesystem::exists(marker));
    }
}

template <class Value> std::optional<GitError> refusalOf(const Result<Value, GitError>& result) {
    if (result)
        return std::nullopt;
    return result.error();
}

// git reads every one of these files, but they are too large to check or git cannot list them
// at all, so a driver defined there (or behind it) is unknown. No query may start git then, and
// the refusal says why.
TEST(GitFilterDrivers, AConfigurationThatCannotBeCheckedRunsNoGitAtAll) {
    const std::string driver = "[filter \"big\"]\n\tclean = touch 'MARKER'; cat\n";
    const std::string bigText = test::GitTestRepository::paddedPastScanLimit(driver);
    // Arms the repository; returns the refusal's reason.
    using Arm = std::function<std::string(const std::filesystem::path& gitDir, const std::string& marker)>;
    struct Case {
        std::string name;
        Arm arm;
        bool armedUnderPlainGit; // plain git would run the driver (else it would block first)
        bool blocks = false;     // git waits on it until the time limit
    };
    const Case cases[] = {
        {"config of 4.7 MiB ending in a driver",
         [&](const auto& gitDir, const auto& marker) {
             append(gitDir / "config", withMarker(bigText, marker));
             return "the repository's file " + (gitDir / "config").string() + " is too large to check";
         },
         true},
        {"included file of 4.7 MiB",
         [&](const auto& gitDir, const auto& marker) {
             append(gitDir / "config", "[include]\n\tpath = big.cfg\n");
             append(gitDir / "big.cfg", withMarker(bigText, marker));
             return "the repository's file " + (gitDir / "big.cfg").string() + " is too large to check";
         },
         true},
        // git waits for a writer that never comes; the listing's time limit ends it.
        {"FIFO in place of the config",
         [&](const auto& gitDir, const auto&) {
             std::filesystem::remove(gitDir / "config");
             EXPECT_EQ(::mkfifo((gitDir / "config").c_str(), 0600), 0);
             return std::string("git's configuration listing timed out");
         },
         false, true},
        {"FIFO as an included file",
         [&](const auto& gitDir, const auto&) {
             append(gitDir / "config", "[include]\n\tpath = pipe.cfg\n");
             EXPECT_EQ(::mkfifo((gitDir / "pipe.cfg").c_str(), 0600), 0);
             return std::string("git's configuration listing timed out");
         },
         false, true},
        {"a line git cannot read",
         [&](const auto& gitDir, const auto& marker) {
             append(gitDir / "config", withMarker(driver, marker) + "[broken\n");
             return "git's configuration listing failed: fatal: bad config line " +
                    std::to_string(std::count(driver.begin(), driver.end(), '\n') + 6) +
                    " in file .git/config";
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::GitTestRepository repository;
        const std::string marker = (repository.folder() / "filter-ran").string();
        repository.write(".gitattributes", "* filter=big\n");
        repository.write("data.txt", "original\n");
        repository.commit("tracked data");
        const std::string reason = c.arm(repository.root() / ".git", marker);
        touchContent(repository.root() / "data.txt", "modified\n");
        if (c.armedUnderPlainGit) {
            repository.git(*GitRunner::commandLine({"status", "--porcelain=v2", "-z", "--branch"}),
                           std::nullopt, false);
            ASSERT_TRUE(std::filesystem::exists(marker)) << "the driver did not run under plain git";
            std::filesystem::remove(marker);
            touchContent(repository.root() / "data.txt", "changed!\n");
        }

        const auto timeout = c.blocks ? std::chrono::milliseconds(800) : std::chrono::milliseconds(20000);
        const GitRunner runner{"/usr/bin/git", timeout, 4 << 20};
        const GitRepository git{repository.root(), runner};
        const GitError expected = GitError::configurationUnchecked(reason);
        EXPECT_EQ(refusalOf(GitRepository::discover(repository.root(), runner)), expected);
        EXPECT_EQ(refusalOf(git.status()), expected);
        EXPECT_EQ(refusalOf(git.diff(false, std::nullopt, 1 << 20)), expected);
        EXPECT_EQ(refusalOf(git.diff(true, std::string("data.txt"), 1 << 20)), expected);
        EXPECT_EQ(refusalOf(git.recentCommits(5)), expected);
        EXPECT_FALSE(std::filesystem::exists(marker));
    }

    test::GitTestRepository repository;
    const std::filesystem::path config = repository.root() / ".git/config";
    append(config, bigText);
    EXPECT_EQ(
        refusalOf(GitRepository{repository.root(), GitRunner{}}.status())->description(),
        "The configuration git would read here could not be checked, so git was not run: the repository's "
        "file " +
            config.string() + " is too large to check.");
}

TEST(GitFilterDrivers, AnIncludedFileThatIsMissingIsNoObstacle) {
    test::GitTestRepository repository;
    repository.commit("first");
    append(repository.root() / ".git/config", "[include]\n\tpath = missing.cfg\n\tpath = gone/x.cfg\n");
    const GitRepository git{repository.root(), GitRunner{}};
    const auto status = git.status();
    ASSERT_TRUE(status.ok()) << status.error().description();
    EXPECT_TRUE(status->isClean());
}

} // namespace
} // namespace ravlen
