/*
 * Runs discovery, status, log and diff against the installed git and compares the parsed answers
 * with repositories whose content the test has just made. A test builds its own throwaway
 * repository through write, commit and git, then asks a GitRepository that pairs the root folder
 * with a runner. No repository is shared between tests; the runner constant holds settings alone.
 * Expected hashes come from asking git directly, since they cannot be written down beforehand. The
 * order of the setup steps matters, because what is staged, committed or left in the work tree
 * decides the expected entries.
 */
#include "GitKit/GitRepository.h"
#include "common/GitTestRepository.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace ravlen {
namespace {

using Strings = std::vector<std::string>;
using Change = GitChangeKind;
using Kind = GitStatusEntry::Kind;

// The output cap is 4 << 20, that is 4,194,304 bytes, far above what these small repositories
// print. Tests that want a cut pass a smaller cap of their own.
const GitRunner realGit{"/usr/bin/git", std::chrono::seconds(20), 4 << 20};

// Gives nullopt when no entry has the path, so a missing entry fails an EXPECT_EQ with a readable
// comparison instead of dereferencing end(). The entry is returned as a copy.
std::optional<GitStatusEntry> entryFor(const GitStatus& status, const std::string& path) {
    const auto found = std::find_if(status.entries.begin(), status.entries.end(),
                                    [&](const GitStatusEntry& entry) { return entry.path == path; });
    if (found == status.entries.end())
        return std::nullopt;
    return *found;
}

// rev-parse ends its answer with a line feed, which the parsed hashes do not carry. Other trailing
// blanks are kept, so they would still show up as a difference.
std::string trimmed(std::string text) {
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

TEST(GitRepository, DiscoversTheWorkTreeFromAFileOrFolder) {
    test::GitTestRepository repository;
    repository.write("sub/dir/file.txt", "x\n");
    // A file is a valid start as well as a folder, and all three starts must lead to the same
    // root, not to the folder the search began in.
    for (const auto& start :
         {repository.root(), repository.root() / "sub/dir", repository.root() / "sub/dir/file.txt"}) {
        SCOPED_TRACE(start.string());
        auto found = GitRepository::discover(start, realGit);
        ASSERT_TRUE(found.ok()) << found.error().description();
        EXPECT_EQ(found->rootPath, repository.root());
        // The repository keeps the runner it was discovered with, so later queries run the same
        // program under the same limits.
        EXPECT_EQ(found->runner, realGit);
    }
    // This folder lies beside the work tree rather than inside it, so git's upward search does not
    // meet the repository.
    const auto outside = repository.folder() / "outside";
    std::filesystem::create_directories(outside);
    auto notFound = GitRepository::discover(outside, realGit);
    ASSERT_FALSE(notFound.ok());
    EXPECT_EQ(notFound.error(), GitError::notARepository(outside.string()));
}

TEST(GitRepository, ReadsARealStatusEndToEnd) {
    test::GitTestRepository repository;
    // Committed with the base, so it hides debug.log later and, being unchanged, adds no entry of
    // its own.
    repository.write(".gitignore", "*.log\n");
    repository.write("conflict.txt", "base\n");
    repository.write("old name.txt", "rename me, a file long enough to keep its identity\n");
    repository.write("a.txt", "a\n");
    repository.commit("base");
    // Both branches rewrite the same line of conflict.txt from the same base, which makes the
    // merge stop. Each branch then has one commit the other lacks, and since the merge is never
    // committed, main stays 1 ahead and 1 behind.
    repository.git({"checkout", "-q", "-b", "other"});
    repository.write("conflict.txt", "theirs\n");
    repository.commit("theirs");
    repository.git({"checkout", "-q", "main"});
    repository.write("conflict.txt", "ours\n");
    repository.commit("ours");
    // The upstream is a local branch, so no remote is needed and the name reads "other" without a
    // remote in front.
    repository.git({"branch", "-q", "--set-upstream-to=other"});
    repository.git({"merge", "-q", "other"}, std::nullopt, false); // stops on the conflict

    repository.git({"mv", "old name.txt", "new name.txt"});
    repository.write("a.txt", "changed\n");
    // Staging "one" and then writing "two" gives one path two changes: added between HEAD and the
    // index, modified between the index and the work tree.
    repository.write("both.txt", "one\n");
    repository.git({"add", "both.txt"});
    repository.write("both.txt", "two\n");
    // A leading blank, a tab, pattern characters and a non-ASCII letter: git quotes such a name in
    // its line-based output, so this checks that the name arrives byte for byte.
    const std::string odd = " odd *[x]:name\twith \xC3\xBC.txt";
    repository.write(odd, "untracked\n");
    repository.write("debug.log", "ignored\n");

    auto status = GitRepository{repository.root(), realGit}.status();
    ASSERT_TRUE(status.ok()) << status.error().description();
    EXPECT_EQ(status->head, GitHead::branch("main"));
    EXPECT_EQ(status->headOID, trimmed(repository.git({"rev-parse", "HEAD"})));
    EXPECT_EQ(status->upstream, "other");
    EXPECT_EQ(status->ahead, 1);
    EXPECT_EQ(status->behind, 1);
    EXPECT_FALSE(status->isTruncated);

    EXPECT_EQ(entryFor(*status, "new name.txt"),
              (GitStatusEntry{Kind::changed, "new name.txt", "old name.txt", Change::renamed, {}}));
    EXPECT_EQ(entryFor(*status, "a.txt"), (GitStatusEntry{Kind::changed, "a.txt", {}, {}, Change::modified}));
    EXPECT_EQ(entryFor(*status, "both.txt"),
              (GitStatusEntry{Kind::changed, "both.txt", {}, Change::added, Change::modified}));
    EXPECT_EQ(entryFor(*status, "conflict.txt"),
              (GitStatusEntry{Kind::conflicted, "conflict.txt", {}, Change::unmerged, Change::unmerged}));
    EXPECT_EQ(entryFor(*status, odd), (GitStatusEntry{Kind::untracked, odd, {}, {}, {}}));
    EXPECT_FALSE(entryFor(*status, "debug.log").has_value());
    // The five are new name.txt, a.txt, both.txt, conflict.txt and the odd name. A rename counts
    // once, under its new path.
    EXPECT_EQ(status->entries.size(), 5u);
    EXPECT_EQ(status->conflicted().size(), 1u);
    EXPECT_EQ(status->untracked().size(), 1u);

    // A small cap cuts the status: what is complete is kept and the cut is reported.
    auto cut =
        GitRepository{repository.root(), GitRunner{"/usr/bin/git", std::chrono::seconds(20), 200}}.status();
    ASSERT_TRUE(cut.ok());
    EXPECT_TRUE(cut->isTruncated);
    // A cut status may have lost entries, so it must not pass for a clean work tree.
    EXPECT_FALSE(cut->isClean());
}

// Names that are not UTF-8 go back to git as git gave them: the work tree's folder every query runs in,
// and the path whose diff is asked for. Beside the changed file lies one whose name is what the other's
// would become made UTF-8.
TEST(GitRepository, NamesThatAreNotUtf8AreHandedBackUnchanged) {
    // The byte 0xff cannot occur in UTF-8, so any conversion of the folder's name on the way would
    // change it.
    test::GitTestRepository repository("repo \xff");
    repository.write("\xff.txt", "old\n");
    repository.write("\xef\xbf\xbd.txt", "other\n");
    repository.commit("two files");
    repository.write("\xff.txt", "new\n");

    auto found = GitRepository::discover(repository.root(), realGit);
    ASSERT_TRUE(found.ok()) << found.error().description();
    EXPECT_EQ(found->rootPath, repository.root());
    auto status = found->status();
    ASSERT_TRUE(status.ok()) << status.error().description();
    ASSERT_EQ(status->unstaged().size(), 1u);
    EXPECT_EQ(status->unstaged().front().path, "\xff.txt");
    // A path converted to UTF-8 would name the unchanged neighbour, whose diff is empty, so
    // finding "+new" proves that the original bytes reached git.
    auto diff = found->diff(false, status->unstaged().front().path, 1 << 20);
    ASSERT_TRUE(diff.ok()) << diff.error().description();
    EXPECT_NE(diff->text.find("+new"), std::string::npos) << diff->text;
}

TEST(GitRepository, UnbornAndDetachedHeads) {
    test::GitTestRepository repository;
    repository.write("new.txt", "x\n");
    // The same object is asked again after the commit and the detach below, so its status has to
    // be read afresh, not remembered.
    const GitRepository unborn{repository.root(), realGit};
    auto status = unborn.status();
    ASSERT_TRUE(status.ok());
    EXPECT_EQ(status->head, GitHead::branch("main"));
    EXPECT_FALSE(status->headOID.has_value());
    EXPECT_EQ(status->untracked().size(), 1u);
    // git log exits with an error on a branch without commits; here that has to come back as an
    // empty list.
    auto commits = unborn.recentCommits(15);
    ASSERT_TRUE(commits.ok()) << commits.error().description();
    EXPECT_TRUE(commits->empty());

    repository.commit("first");
    repository.git({"checkout", "-q", "--detach"});
    auto detached = unborn.status();
    ASSERT_TRUE(detached.ok());
    EXPECT_EQ(detached->head, GitHead::detached());
    EXPECT_TRUE(detached->isClean());
}

TEST(GitRepository, ReadsCommitsWithAwkwardSubjects) {
    test::GitTestRepository repository;
    repository.commit("first", "2024-05-01T10:30:00Z");
    // The subject holds U+001F, the character that splits the log's fields, so the parser must
    // take all that follows the date as the subject.
    repository.commit("unit\x1fseparator inside", "2024-05-02T12:30:00+02:00");
    repository.commit("west of Greenwich", "2024-05-03T00:00:00-05:00");
    repository.commit("tab\tand escape \x1b[31m red", "2024-05-04T00:00:00Z");

    const GitRepository git{repository.root(), realGit};
    auto commits = git.recentCommits(15);
    ASSERT_TRUE(commits.ok()) << commits.error().description();
    ASSERT_EQ(commits->size(), 4u);
    EXPECT_EQ((*commits)[0].subject, "tab\tand escape \x1b[31m red");
    EXPECT_EQ((*commits)[1].subject, "west of Greenwich");
    EXPECT_EQ((*commits)[2].subject, "unit\x1fseparator inside");
    EXPECT_EQ((*commits)[3].subject, "first");
    EXPECT_EQ((*commits)[2].date,
              *parseIso8601("2024-05-02T10:30:00Z")); // the offset form is the same instant
    // Midnight at -05:00 is 05:00 UTC on the same day.
    EXPECT_EQ((*commits)[1].date, *parseIso8601("2024-05-03T05:00:00Z"));
    EXPECT_EQ((*commits)[0].authorName, "Ada Tester");
    EXPECT_EQ((*commits)[0].authorEmail, "ada@example.invalid");
    EXPECT_EQ((*commits)[0].hash, trimmed(repository.git({"rev-parse", "HEAD"})));
    // git picks the length of the short hash to suit the repository, so it is checked as a prefix
    // and not by size.
    EXPECT_TRUE((*commits)[0].hash.starts_with((*commits)[0].shortHash));

    auto two = git.recentCommits(2);
    ASSERT_TRUE(two.ok());
    EXPECT_EQ(two->size(), 2u);
}

TEST(GitRepository, DiffsOnePathLiterallyAndCutsAtTheCap) {
    test::GitTestRepository repository;
    // Read as a pattern, *[x] matches names ending in x, so it would draw in the file x. A leading
    // colon would start git's pathspec magic instead of naming a file.
    for (const char* name : {"*[x]", ":odd", "x", "plain.txt"})
        repository.write(name, std::string(name) + " before\n");
    repository.commit("files");
    for (const char* name : {"*[x]", ":odd", "x", "plain.txt"})
        repository.write(name, std::string(name) + " after\n");
    repository.git({"add", "plain.txt"});
    const GitRepository git{repository.root(), realGit};

    auto wildcard = git.diff(false, std::string("*[x]"), 1 << 20);
    ASSERT_TRUE(wildcard.ok()) << wildcard.error().description();
    EXPECT_NE(wildcard->text.find("+*[x] after"), std::string::npos);
    EXPECT_EQ(wildcard->text.find("+x after"), std::string::npos); // not matched as a pattern
    auto colon = git.diff(false, std::string(":odd"), 1 << 20);
    ASSERT_TRUE(colon.ok()) << colon.error().description();
    EXPECT_NE(colon->text.find("+:odd after"), std::string::npos);

    auto staged = git.diff(true, std::string("plain.txt"), 1 << 20);
    ASSERT_TRUE(staged.ok());
    EXPECT_NE(staged->text.find("+plain.txt after"), std::string::npos);
    // The change to x is not staged, so the staged diff is empty without being cut.
    auto stagedOther = git.diff(true, std::string("x"), 1 << 20);
    ASSERT_TRUE(stagedOther.ok());
    EXPECT_TRUE(stagedOther->isEmpty());
    EXPECT_FALSE(stagedOther->truncated);

    auto everything = git.diff(false, std::nullopt, 1 << 20);
    ASSERT_TRUE(everything.ok());
    EXPECT_EQ(everything->text.find("\x1b["), std::string::npos); // no colour
    // With a cap of 0 the text is empty although there are changes; truncated is what tells this
    // from the unchanged case above.
    auto nothing = git.diff(false, std::nullopt, 0);
    ASSERT_TRUE(nothing.ok());
    EXPECT_TRUE(nothing->isEmpty());
    EXPECT_TRUE(nothing->truncated);
    auto small = git.diff(false, std::nullopt, 40);
    ASSERT_TRUE(small.ok());
    // The cut falls at exactly 40 bytes, wherever that is in a line.
    EXPECT_EQ(small->text.size(), 40u);
    EXPECT_TRUE(small->truncated);
}

} // namespace
} // namespace ravlen
