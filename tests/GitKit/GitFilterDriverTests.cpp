// A repository's own configuration must not make the read-only client run programs: filter
// drivers it defines are switched off for every query.

#include "GitKit/GitConfigScan.h"
#include "GitKit/GitIndexLinks.h"
#include "GitKit/GitRepository.h"
#include "GitKit/RepositoryFilters.h"
#include "common/FilePermissionsEnforced.h"
#include "common/GitTestRepository.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <sys/stat.h>

namespace ravlen {
namespace {

using Strings = std::vector<std::string>;
using Drivers = Result<Strings, RepositoryFilters::UncheckedFile>;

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

std::string trimmedLine(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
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

// git status looks inside every populated submodule with a git of its own, which would run the
// submodule repository's filters.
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
        const auto subGitDir = gitFile ? top.root() / "stash.git" : sub / ".git";
        append(subGitDir / "config",
               withMarker("[filter \"inner\"]\n\tclean = touch 'MARKER'; cat\n", marker));
        touchContent(sub / "f.txt", "two\n");

        top.git(*GitRunner::commandLine({"status", "--porcelain=v2", "-z", "--branch"}), top.root(), false);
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

// git reads every one of these files; the scan cannot read any of them whole, so a driver defined
// there (or behind it) would run. No query may start git then, and the refusal names the file.
TEST(GitFilterDrivers, AConfigurationTheScanCannotReadWholeRunsNoGitAtAll) {
    using Why = RepositoryFilters::UncheckedFile::Why;
    const std::string driver = "[filter \"big\"]\n\tclean = touch 'MARKER'; cat\n";
    const std::string bigText = test::GitTestRepository::paddedPastScanLimit(driver);
    // Arms the repository; returns the file the scan must name.
    using Arm =
        std::function<std::filesystem::path(const std::filesystem::path& gitDir, const std::string& marker)>;
    struct Case {
        std::string name;
        Arm arm;
        Why why;
        bool armedUnderPlainGit; // plain git would run the driver (else it would block or fail first)
    };
    const Case cases[] = {
        {"config of 4.7 MiB ending in a driver",
         [&](const auto& gitDir, const auto& marker) {
             append(gitDir / "config", withMarker(bigText, marker));
             return gitDir / "config";
         },
         Why::tooLarge, true},
        {"included file of 4.7 MiB",
         [&](const auto& gitDir, const auto& marker) {
             append(gitDir / "config", "[include]\n\tpath = big.cfg\n");
             append(gitDir / "big.cfg", withMarker(bigText, marker));
             return gitDir / "big.cfg";
         },
         Why::tooLarge, true},
        {"unreadable included file",
         [&](const auto& gitDir, const auto& marker) {
             append(gitDir / "config", "[includeIf \"onbranch:main\"]\n\tpath = locked.cfg\n");
             append(gitDir / "locked.cfg", withMarker(driver, marker));
             std::filesystem::permissions(gitDir / "locked.cfg", std::filesystem::perms::none);
             return gitDir / "locked.cfg";
         },
         Why::unreadable, false},
        {"FIFO in place of the config",
         [&](const auto& gitDir, const auto&) {
             std::filesystem::remove(gitDir / "config");
             EXPECT_EQ(::mkfifo((gitDir / "config").c_str(), 0600), 0);
             return gitDir / "config";
         },
         Why::notARegularFile, false},
        {"FIFO as an included file",
         [&](const auto& gitDir, const auto&) {
             append(gitDir / "config", "[include]\n\tpath = pipe.cfg\n");
             EXPECT_EQ(::mkfifo((gitDir / "pipe.cfg").c_str(), 0600), 0);
             return gitDir / "pipe.cfg";
         },
         Why::notARegularFile, false},
        {"folder in place of an included file",
         [&](const auto& gitDir, const auto&) {
             append(gitDir / "config", "[include]\n\tpath = folder.cfg\n");
             std::filesystem::create_directory(gitDir / "folder.cfg");
             return gitDir / "folder.cfg";
         },
         Why::notARegularFile, false},
        {"include from another user's home",
         [&](const auto& gitDir, const auto&) {
             append(gitDir / "config", "[include]\n\tpath = ~root/x.cfg\n");
             return gitDir / "config";
         },
         Why::unresolvedInclude, false},
        {"include from git's installation prefix",
         [&](const auto& gitDir, const auto&) {
             append(gitDir / "config", "[include]\n\tpath = %(prefix)/../tmp/x.cfg\n");
             return gitDir / "config";
         },
         Why::unresolvedInclude, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::GitTestRepository repository;
        const std::string marker = (repository.folder() / "filter-ran").string();
        repository.write(".gitattributes", "* filter=big\n");
        repository.write("data.txt", "original\n");
        repository.commit("tracked data");
        const std::filesystem::path unchecked = c.arm(repository.root() / ".git", marker);
        touchContent(repository.root() / "data.txt", "modified\n");
        if (c.armedUnderPlainGit) {
            repository.git(*GitRunner::commandLine({"status", "--porcelain=v2", "-z", "--branch"}),
                           std::nullopt, false);
            ASSERT_TRUE(std::filesystem::exists(marker)) << "the driver did not run under plain git";
            std::filesystem::remove(marker);
            touchContent(repository.root() / "data.txt", "changed!\n");
        }

        const test::FilePermissionsEnforced enforced; // the scan runs on this thread
        const GitRunner runner{"/usr/bin/git", std::chrono::seconds(20), 4 << 20};
        const GitRepository git{repository.root(), runner};
        const GitError expected = GitError::configurationUnchecked(
            RepositoryFilters::UncheckedFile{unchecked, c.why}.description());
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
    EXPECT_EQ(refusalOf(GitRepository{repository.root(), GitRunner{}}.status())->description(),
              "The repository's configuration could not be checked, so git was not run: " + config.string() +
                  " is too large to check.");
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

TEST(GitIndexLinks, ReadsGitlinksFromEveryIndexLayout) {
    struct Case {
        std::string name;
        std::vector<std::string> initOptions;
        std::vector<std::vector<std::string>> steps;
    };
    const Case cases[] = {
        {"version 2", {}, {}},
        {"version 3 with an intent-to-add entry", {}, {{"add", "-N", "later.txt"}}},
        {"version 4", {}, {{"update-index", "--index-version", "4"}}},
        {"SHA-256 names", {"--object-format=sha256"}, {}},
        {"split index", {}, {{"update-index", "--split-index"}, {"update-index", "--add", "late.txt"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::GitTestRepository repository;
        if (!c.initOptions.empty()) {
            std::filesystem::remove_all(repository.root() / ".git");
            auto init = Strings{"init", "-q"};
            init.insert(init.end(), c.initOptions.begin(), c.initOptions.end());
            repository.git(init);
        }
        repository.write("plain.txt", "x\n");
        repository.write("dir/nested/file.txt", "y\n");
        repository.write("later.txt", "z\n");
        repository.write("late.txt", "w\n");
        repository.git({"add", "plain.txt", "dir"});
        const std::string object = trimmedLine(repository.git({"hash-object", "-w", "plain.txt"}));
        for (const char* link : {"a-link", "dir/nested/z-link", "zz/with space"}) {
            repository.git({"update-index", "--add", "--cacheinfo", "160000," + object + "," + link});
        }
        for (const auto& step : c.steps)
            repository.git(step);

        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(repository.root() / ".git")) {
            const auto name = entry.path().filename().string();
            if (name != "index" && !name.starts_with("sharedindex."))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            auto links = gitindex::gitlinkPaths(bytes);
            ASSERT_TRUE(links.has_value()) << name;
            found.insert(found.end(), links->begin(), links->end());
        }
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        EXPECT_EQ(found, (Strings{"a-link", "dir/nested/z-link", "zz/with space"}));
    }
    EXPECT_FALSE(gitindex::gitlinkPaths("").has_value());
    EXPECT_FALSE(gitindex::gitlinkPaths(std::string("DIRC\0\0\0\2\0\0\0\5garbage", 19)).has_value());
}

TEST(GitConfigScan, FindsDriversAndIncludesAsGitReadsThem) {
    struct Case {
        std::string text;
        Strings drivers;
        Strings includes;
    };
    const Case cases[] = {
        {"[filter \"a\"]\n[Filter \"B\"]\n[FILTER.Legacy]\n[filter]\n[filters \"no\"]\n",
         {"a", "B", "legacy"},
         {}},
        {"[core][filter \"same-line\"] clean = x\n", {"same-line"}, {}},
        {"[filter \"esc\\\"aped\\\\\"]\n", {"esc\"aped\\"}, {}},
        {"[filter \"broken\"\n[filter \"next\"]\n", {"next"}, {}},
        {"[x]\n\tkey = \"unterminated\n[filter \"after\"]\n", {"after"}, {}},
        {"[x]\n\tkey = a \\\n[filter \"continued\"]\n[filter \"real\"]\n", {"real"}, {}},
        {"; [filter \"comment\"]\n  # [filter \"comment2\"]\n", {}, {}},
        {"[include]\n\tpath = \"with space.cfg\" ; comment\n\tPATH=b.cfg\n[includeIf \"gitdir:/x/\"]\n\tpath "
         "= c.cfg\n"
         "[include \"sub\"]\n\tpath = not-an-include.cfg\n",
         {},
         {"with space.cfg", "b.cfg", "c.cfg"}},
        {"\xEF\xBB\xBF[filter \"after-bom\"]\r\n", {"after-bom"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto found = gitconfig::scan(c.text);
        EXPECT_EQ(found.filterDrivers, c.drivers);
        EXPECT_EQ(found.includePaths, c.includes);
    }
}

TEST(GitFilterDrivers, FindsDriversOfEveryRepositoryAroundAFolder) {
    test::GitTestRepository outer;
    append(outer.root() / ".git/config", "[filter \"outer\"]\n\tclean = x\n");
    const auto inner = outer.root() / "inner";
    std::filesystem::create_directories(inner);
    outer.git({"init", "-q"}, inner);
    append(inner / ".git/config", "[filter \"inner\"]\n\tclean = x\n[filter]\n\tnot-a-driver = 1\n");
    append(outer.root() / ".git/modules/sub/config", "[filter \"submodule\"]\n\tclean = x\n");
    append(outer.root() / ".git/modules/sub/modules/deeper/config", "[filter \"deeper\"]\n\tclean = x\n");
    append(outer.root() / ".git/config", "[include]\n\tpath = loop.cfg\n");
    append(outer.root() / ".git/loop.cfg", "[include]\n\tpath = loop.cfg\n[filter \"looped\"]\n");

    EXPECT_EQ(RepositoryFilters::definedDrivers(inner / "."),
              (Drivers{Strings{"deeper", "inner", "looped", "outer", "submodule"}}));
    EXPECT_TRUE(RepositoryFilters::definedDrivers(outer.folder() / "elsewhere")->empty());
    const auto entries = RepositoryFilters::neutralisingEntries({"x"});
    const std::vector<std::pair<std::string, std::string>> expected{{"filter.x.clean", ""},
                                                                    {"filter.x.smudge", ""},
                                                                    {"filter.x.process", ""},
                                                                    {"filter.x.required", "false"}};
    EXPECT_EQ(entries, expected);
}

} // namespace
} // namespace ravlen
