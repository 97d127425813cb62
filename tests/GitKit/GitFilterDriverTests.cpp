// A repository's own configuration must not make the read-only client run programs: filter
// drivers it defines are switched off for every query.

#include "GitKit/GitRepository.h"
#include "GitKit/RepositoryFilters.h"
#include "GitTestRepository.h"

#include <gtest/gtest.h>

#include <fstream>

namespace ravlen {
namespace {

using Strings = std::vector<std::string>;

void append(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::app | std::ios::binary) << text;
}

struct Variant {
    std::string name;
    std::string attribute;                   // the driver name .gitattributes uses
    std::vector<std::pair<std::string, std::string>> files; // relative to the work tree; "MARKER" is replaced
    bool linkedWorkTree = false;
};

std::string withMarker(std::string text, const std::string& marker) {
    for (std::size_t at; (at = text.find("MARKER")) != std::string::npos;) text.replace(at, 6, marker);
    return text;
}

TEST(GitFilterDrivers, RepositoryFiltersNeverRunUnderStatusOrDiff) {
    const std::string clean = "\tclean = touch 'MARKER'; cat\n\tsmudge = touch 'MARKER'; cat\n\trequired = true\n";
    const Variant variants[] = {
        {"plain section", "evil", {{".git/config", "[filter \"evil\"]\n" + clean}}},
        {"legacy spelling", "evil", {{".git/config", "[filter.EVIL]\n" + clean}}},
        {"name with = and quotes", "a=b\"c", {{".git/config", "[filter \"a=b\\\"c\"]\n" + clean}}},
        {"long-running process", "evil", {{".git/config", "[filter \"evil\"]\n\tprocess = touch 'MARKER'\n"}}},
        {"included from the work tree", "evil",
         {{".git/config", "[include]\n\tpath = ../settings/inc.cfg\n"}, {"settings/inc.cfg", "[filter \"evil\"]\n" + clean}}},
        {"nested conditional include", "evil",
         {{".git/config", "[includeIf \"onbranch:main\"]\n\tpath = nested/one.cfg\n"},
          {".git/nested/one.cfg", "[include]\n\tpath = two.cfg\n"},
          {".git/nested/two.cfg", "[filter \"evil\"]\n" + clean}}},
        {"odd layout", "evil",
         {{".git/config", "# [filter \"decoy\"]\r\n[core] ; comment\r\n\tbare = false\r\n[filter \"evil\"] clean = touch 'MARKER'; cat\r\n"}}},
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
        for (const auto& [file, text] : variant.files) append(repository.root() / file, withMarker(text, marker));
        const auto dirty = [&] { std::ofstream(workTree / "data.txt", std::ios::trunc) << "changed to something longer\n"; };

        // Plain git with the runner's own options does run the filter: the repository is armed.
        dirty();
        auto plain = *GitRunner::commandLine({"status", "--porcelain=v2", "-z", "--branch"});
        repository.git(plain, workTree, false);
        ASSERT_TRUE(std::filesystem::exists(marker)) << "the test repository's filter did not run under plain git";
        std::filesystem::remove(marker);

        dirty();
        const GitRunner runner{"/usr/bin/git", std::chrono::seconds(20), 4 << 20};
        const GitRepository git{workTree, runner};
        auto status = git.status();
        ASSERT_TRUE(status.ok()) << status.error().description();
        EXPECT_EQ(status->unstaged().size(), 1u);
        auto diff = git.diff(false, std::nullopt, 1 << 20);
        ASSERT_TRUE(diff.ok()) << diff.error().description();
        EXPECT_NE(diff->text.find("+changed to something longer"), std::string::npos);
        EXPECT_TRUE(git.diff(false, std::string("data.txt"), 1 << 20).ok());
        EXPECT_TRUE(git.diff(true, std::nullopt, 1 << 20).ok());
        EXPECT_TRUE(git.recentCommits(5).ok());
        EXPECT_FALSE(std::filesystem::exists(marker));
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
              (Strings{"deeper", "inner", "looped", "outer", "submodule"}));
    EXPECT_TRUE(RepositoryFilters::definedDrivers(outer.folder() / "elsewhere").empty());
    const auto entries = RepositoryFilters::neutralisingEntries({"x"});
    const std::vector<std::pair<std::string, std::string>> expected{
        {"filter.x.clean", ""}, {"filter.x.smudge", ""}, {"filter.x.process", ""}, {"filter.x.required", "false"}};
    EXPECT_EQ(entries, expected);
}

} // namespace
} // namespace ravlen
