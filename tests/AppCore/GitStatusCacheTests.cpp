/*
 * Exercises a cache of git status per directory: a request answers at once from what is known and
 * may start a background read, whose outcome lands in infos, missing or failures. A typical test
 * asks, waits until the directory is no longer being read, then looks at those maps, the change
 * signals and the number of reads. Time moves only when a test advances its ManualScheduler, so an
 * entry's age is exact. Gates, counters and a logging git wrapper around the reads show when one
 * starts and whether it reaches git.
 */
#include "AppCore/GitStatusCache.h"
#include "AppCore/GitStatusText.h"
#include "GitKit/WorkTreeSigns.h"
#include "ReadGate.h"
#include "TerminalCore/ManualScheduler.h"
#include "common/CaseTable.h"
#include "common/GitTestRepository.h"
#include "common/SessionTestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <atomic>
#include <fstream>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::waitUntil;

// The real read, counted, held at a gate while the test keeps it closed.
struct CountingReader {
    // With false the gate stays shut, so a read that has begun hangs there until the test opens
    // the gate or the read is asked to stop.
    CountingReader(bool open = true) {
        if (open)
            gate->open();
    }
    // Shared rather than plain members because the reader copies both pointers: a background read
    // may still be using them after the cache, or this struct, has gone.
    std::shared_ptr<std::atomic<int>> reads = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<testing::ReadGate> gate = std::make_shared<testing::ReadGate>();

    GitStatusCache::Reader reader() const {
        return [reads = reads, gate = gate](const std::string& directory, std::stop_token stop) {
            // Counted before the gate, so a read held there already shows in count(). The
            // destruction test relies on this to know that its read has begun.
            ++*reads;
            // When the gate does not let the read through, it ends with a default error and the
            // repository is not touched.
            if (!gate->pass(stop))
                return Result<GitStatusCache::Read, GitError>(fail(GitError{}));
            return GitStatusCache::readRepository(directory, stop);
        };
    }
    int count() const { return reads->load(); }
};

// Also returns true straight away when no read is running, so call it after the request that
// should have started one. The result must be asserted: false means the wait ran out and the maps
// may still hold old contents.
bool settled(GitStatusCache& context, const std::string& directory) {
    return waitUntil([&] { return !context.isReading(directory); });
}

// Resolves symbolic links, so that a temporary folder reached through one still compares equal to
// the root that git reports. The path must exist, otherwise canonical throws.
std::string canonicalText(const std::filesystem::path& path) {
    return std::filesystem::canonical(path).string();
}

TEST(GitStatusCache, FirstRequestStartsOneReadAndNoneWhileItRuns) {
    test::GitTestRepository repository;
    repository.commit("first");
    const std::string directory = canonicalText(repository.root());
    ManualScheduler scheduler;
    // Holding the first read at the gate makes the next two requests overlap it for certain,
    // instead of depending on how fast git is.
    CountingReader counting(false);
    GitStatusCache context(scheduler, counting.reader());
    QSignalSpy infoChanges(&context, &GitStatusCache::infosChanged);

    EXPECT_EQ(context.info(directory, 4s), std::nullopt);
    EXPECT_TRUE(context.isReading(directory));
    EXPECT_EQ(context.info(directory, 4s), std::nullopt);
    // An explicit refresh also joins the read under way: the count below stays at 1 although three
    // requests were made.
    context.refresh(directory);
    counting.gate->open();
    ASSERT_TRUE(settled(context, directory));

    EXPECT_EQ(counting.count(), 1);
    EXPECT_EQ(infoChanges.count(), 1);
    const auto info = context.info(directory, 4s);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->root, directory);
    EXPECT_EQ(GitStatusText::summary(info->status), "main");
    // The scheduler has not been advanced, so the time of the read equals now. The age is 0, and
    // asking again with a limit of 4 s starts nothing.
    EXPECT_EQ(info->fetchedAt, scheduler.now());
    EXPECT_FALSE(context.isReading(directory)); // fresh: no new read
    EXPECT_EQ(counting.count(), 1);
}

TEST(GitStatusCache, ADirectoryOutsideEveryRepositoryIsReadAgainOnlyAfterTheMaximumAge) {
    test::TemporaryDirectory outside;
    const std::string directory = canonicalText(outside.path());
    ManualScheduler scheduler;
    CountingReader counting;
    GitStatusCache context(scheduler, counting.reader());

    EXPECT_EQ(context.info(directory, 4s), std::nullopt);
    ASSERT_TRUE(settled(context, directory));
    // A miss is remembered with the time it was found. That time is what limits how often such a
    // directory is tried again.
    ASSERT_EQ(context.missing().count(directory), 1u);
    EXPECT_EQ(context.missing().at(directory), scheduler.now());
    EXPECT_TRUE(context.infos().empty());

    // The limit itself still counts as fresh: at exactly 4 s there is no read, at 4.001 s there is
    // one. The pair of steps pins the comparison to strictly older.
    scheduler.advance(4s);
    EXPECT_EQ(context.info(directory, 4s), std::nullopt);
    EXPECT_FALSE(context.isReading(directory));
    EXPECT_EQ(counting.count(), 1);

    scheduler.advance(1ms);
    EXPECT_EQ(context.info(directory, 4s), std::nullopt);
    EXPECT_TRUE(context.isReading(directory));
    ASSERT_TRUE(settled(context, directory));
    EXPECT_EQ(counting.count(), 2);
    // The second miss renews the time, so the next wait is measured from 4.001 s and not from 0.
    EXPECT_EQ(context.missing().at(directory), scheduler.now());
}

// Every git the reads start, through a wrapper that notes each start in a log before running the real one.
struct LoggedGit {
    // Must be declared before runner, whose initializer writes the wrapper script into this
    // folder; members are initialized in declaration order.
    test::TemporaryDirectory folder;
    GitRunner runner{
        folder.write("git", "#!/bin/sh\necho started >>\"$0.log\"\nexec /usr/bin/git \"$@\"\n", 0755)
            .string()};
    // The wrapper appends one line per start to its own path plus ".log", so lines equal starts.
    // Before the first start there is no log; the stream then fails to open, the loop does not run
    // and the result is 0.
    int starts() const {
        std::ifstream log(runner.executable + ".log");
        int count = 0;
        for (std::string line; std::getline(log, line);)
            ++count;
        return count;
    }
};

TEST(GitStatusCache, AnIdlePaneOutsideEveryWorkTreeStartsNoGitYetFindsARepositoryMadeThereLater) {
    test::TemporaryDirectory outside;
    // The test needs a folder where looking at the file system alone rules out a work tree. A
    // repository further up would make starting git legitimate and the zero below wrong.
    if (WorkTreeSigns::mayLieInWorkTree(outside.path()))
        GTEST_SKIP() << "the temporary folder lies under something git could take for a repository";
    const std::string directory = canonicalText(outside.path());
    LoggedGit git;
    ManualScheduler scheduler;
    // Atomic because the reader increments it from a background call. The lambda holds this
    // counter and git by reference, so no read may outlive the test body; that is why every
    // request here is followed by settled.
    std::atomic<int> reads = 0;
    GitStatusCache context(scheduler, [&](const std::string& asked, std::stop_token stop) {
        ++reads;
        return GitStatusCache::readRepositoryThrough(git.runner, asked, stop);
    });

    // The status bar asks on every tick; each maximum age brings one more try, and none starts git.
    for (int tick = 0; tick <= 10; ++tick) {
        // Traced: the miss from tick 0 is 4 s old at tick 4 and still answers, tick 5 reads again,
        // and tick 10 makes the third read.
        EXPECT_EQ(context.paneSummary(directory, false), std::nullopt);
        ASSERT_TRUE(settled(context, directory));
        scheduler.advance(1s);
    }
    EXPECT_EQ(reads.load(), 3); // at 0 s, after 5 s and after 10 s
    EXPECT_EQ(git.starts(), 0);
    EXPECT_EQ(context.missing().count(directory), 1u);

    // Used only for its git helper, which runs init in the outside folder; its own repository
    // plays no part.
    const test::GitTestRepository tool;
    tool.git({"init", "-q", "-b", "main"}, outside.path());
    // The loop ended at 11 s with the last miss at 10 s, so the miss is now 6 s old and due for
    // another try.
    scheduler.advance(5s);
    // Still empty, because the request answers from the old miss while the read it starts finds
    // the new repository.
    EXPECT_EQ(context.paneSummary(directory, false), std::nullopt);
    ASSERT_TRUE(settled(context, directory));
    EXPECT_GT(git.starts(), 0);
    // The directory moves from one map to the other; a leftover miss beside the new information
    // would contradict it.
    EXPECT_EQ(context.missing().count(directory), 0u);
    ASSERT_EQ(context.infos().count(directory), 1u);
    EXPECT_EQ(context.infos().at(directory).root, directory);
}

TEST(GitStatusCache, StaleInformationAnswersWhileRefreshingAndGoesWhenTheRepositoryDoes) {
    test::GitTestRepository repository;
    repository.commit("first");
    const std::string directory = canonicalText(repository.root());
    ManualScheduler scheduler;
    CountingReader counting;
    GitStatusCache context(scheduler, counting.reader());
    context.refresh(directory);
    ASSERT_TRUE(settled(context, directory));
    // Kept as a copy, since the entry in the map is gone by the end of the test.
    const GitStatusCache::Info first = context.infos().at(directory);
    scheduler.advance(10s);
    // Shut before the stale request, so that the new read cannot finish between the two calls that
    // must both return the old information.
    counting.gate->close();

    // The spies are made after the first read, so their counts cover the second one alone.
    QSignalSpy infoChanges(&context, &GitStatusCache::infosChanged);
    QSignalSpy missingChanges(&context, &GitStatusCache::missingChanged);
    EXPECT_EQ(context.info(directory, 4s), first); // 10 s old: returned unchanged, read again
    EXPECT_TRUE(context.isReading(directory));
    EXPECT_EQ(context.info(directory, 4s), first);
    EXPECT_EQ(infoChanges.count(), 0);
    // The held read has not looked at the repository yet, as the gate comes before readRepository.
    // It therefore finds the folder without .git, although it was started while .git was there.
    std::filesystem::remove_all(repository.root() / ".git");
    counting.gate->open();
    ASSERT_TRUE(settled(context, directory));
    EXPECT_EQ(counting.count(), 2);

    EXPECT_EQ(infoChanges.count(), 1);
    EXPECT_EQ(missingChanges.count(), 1);
    // Old information is not kept as a fallback once a read has found no repository. The miss is
    // fresh, so it answers here.
    EXPECT_EQ(context.info(directory, 4s), std::nullopt);
    EXPECT_EQ(context.infos().count(directory), 0u);
    EXPECT_EQ(context.missing().count(directory), 1u);
}

TEST(GitStatusCache, SummaryCountsAheadBehindAndEntries) {
    const std::string oid = "0123456789abcdef0123456789abcdef01234567";
    struct Case {
        std::string name;
        GitStatus status;
        std::string label;
        std::string summary;
    };
    // Only the number of entries matters to the summary, so default ones will do.
    auto entries = [](int count) { return std::vector<GitStatusEntry>(static_cast<std::size_t>(count)); };
    // The summary is the label, then an up arrow with the commits ahead, a down arrow with those
    // behind and a dot with the entries. A part that is zero or unknown is left out: 2 ahead, 0
    // behind and 3 entries give no down arrow, while 1, 4 and 2 give all three parts.
    const std::vector<Case> cases{
        {"ahead and entries",
         {GitHead::branch("main"), oid, "origin/main", 2, 0, entries(3)},
         "main",
         "main \u21912 \u25CF3"},
        {"in step and clean", {GitHead::branch("main"), oid, "origin/main", 0, 0, {}}, "main", "main"},
        {"no upstream",
         {GitHead::branch("topic"), oid, std::nullopt, std::nullopt, std::nullopt, entries(1)},
         "topic",
         "topic \u25CF1"},
        {"all three",
         {GitHead::branch("dev"), oid, "origin/dev", 1, 4, entries(2)},
         "dev",
         "dev \u21911 \u21934 \u25CF2"},
        {"detached",
         {GitHead::detached(), oid, std::nullopt, std::nullopt, std::nullopt, {}},
         "detached @ 0123456",
         "detached @ 0123456"},
        {"detached, short id",
         {GitHead::detached(), "abc", std::nullopt, std::nullopt, std::nullopt, {}},
         "detached @ abc",
         "detached @ abc"},
        {"detached, no commit",
         {GitHead::detached(), std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
         "detached",
         "detached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A detached head is labelled with the first seven digits of its commit. A shorter id such
        // as "abc" is used whole, and without an id the "@" goes too.
        EXPECT_EQ(GitStatusText::branchLabel(c.status), c.label);
        EXPECT_EQ(GitStatusText::summary(c.status), c.summary);
    }
}

TEST(GitStatusCache, ReadsAheadCountsAndEntriesFromRealRepositories) {
    test::GitTestRepository repository;
    const std::filesystem::path upstream = repository.folder().path() / "upstream.git";
    repository.git({"init", "-q", "--bare", "-b", "main", upstream.string()}, repository.folder().path());
    repository.write("tracked.txt", "one\n");
    repository.commit("first");
    repository.git({"remote", "add", "origin", upstream.string()});
    // The -u option records origin/main as the upstream, without which there would be nothing to
    // count against. The two commits made after this push are the 2 ahead expected below.
    repository.git({"push", "-q", "-u", "origin", "main"});
    repository.commit("second");
    repository.commit("third");
    // Three different kinds of change, one entry each: a modified tracked file, an untracked one
    // and a staged one. Together they make the 3 in the summary.
    repository.write("tracked.txt", "two\n");
    repository.write("untracked.txt", "new\n");
    repository.write("staged.txt", "staged\n");
    repository.git({"add", "staged.txt"});
    // Asking from a subfolder shows that the entry is kept under the directory asked for, while
    // its root names the top of the work tree. The folder is empty, so git does not list it and
    // the count stays at 3.
    std::filesystem::create_directories(repository.root() / "sub");
    const std::string directory = canonicalText(repository.root() / "sub");

    ManualScheduler scheduler;
    // Without a reader argument the cache uses its own, so this test covers the real path from
    // request to summary.
    GitStatusCache context(scheduler);
    EXPECT_EQ(context.paneSummary(directory, false), std::nullopt);
    ASSERT_TRUE(settled(context, directory));
    EXPECT_EQ(context.paneSummary(directory, false), "main \u21912 \u25CF3");
    EXPECT_EQ(context.infos().at(directory).root, canonicalText(repository.root()));

    // The output of rev-parse ends with a line break; cutting at 40 keeps just the commit id.
    const std::string head = repository.git({"rev-parse", "HEAD"}).substr(0, 40);
    repository.git({"checkout", "-q", "--detach"});
    scheduler.advance(5s);
    context.refresh(directory);
    ASSERT_TRUE(settled(context, directory));
    EXPECT_EQ(GitStatusText::branchLabel(context.infos().at(directory).status),
              "detached @ " + head.substr(0, 7));
}

TEST(GitStatusCache, RemotePanesAndPanesWithoutADirectoryRunNoGit) {
    test::GitTestRepository repository;
    repository.commit("first");
    const std::string directory = canonicalText(repository.root());
    ManualScheduler scheduler;
    CountingReader counting;
    GitStatusCache context(scheduler, counting.reader());

    // The directory is a real local repository on purpose: the remote flag alone has to prevent
    // the read, even though the path would resolve here.
    EXPECT_EQ(context.paneSummary(directory, true), std::nullopt);
    EXPECT_EQ(context.paneSummary(std::nullopt, false), std::nullopt);
    EXPECT_FALSE(context.isReading(directory));
    EXPECT_TRUE(context.infos().empty() && context.missing().empty());
    EXPECT_EQ(counting.count(), 0);

    // The counterpart: the same directory asked for as local does read, so the zeros above come
    // from the two guards and not from a setup that could not read at all.
    EXPECT_EQ(context.paneSummary(directory, false), std::nullopt);
    ASSERT_TRUE(settled(context, directory));
    EXPECT_EQ(context.paneSummary(directory, false), "main");
    EXPECT_EQ(counting.count(), 1);
}

TEST(GitStatusCache, DestroyingTheCacheStopsItsReadsAndDropsTheirAnswers) {
    test::GitTestRepository repository;
    const std::string directory = canonicalText(repository.root());
    ManualScheduler scheduler;
    // This gate is never opened, so only a stop request can end the read.
    CountingReader counting(false);
    auto context = std::make_unique<GitStatusCache>(scheduler, counting.reader());
    context->refresh(directory);
    // The read must have begun before the cache goes; otherwise there might be no read at the gate
    // to notice the stop.
    ASSERT_TRUE(waitUntil([&] { return counting.count() == 1; }));
    context.reset();

    // Wait for the call to return before asking the gate, since the stop is noticed on the
    // background side.
    ASSERT_TRUE(BackgroundCalls::waitForAll(std::chrono::seconds(10)));
    EXPECT_TRUE(counting.gate->sawStop());
    QCoreApplication::processEvents(); // the late answer finds no cache
}

// A read that fails in git is kept with what failed, a time limit included; a folder git calls no repository,
// and a read that succeeds, keep nothing of the kind.
TEST(GitStatusCache, AFailedReadKeepsWhatFailedAndNotARepositoryStaysSo) {
    struct Case {
        std::string name;
        GitError error;
        std::optional<std::string> failure;
    };
    const Case cases[] = {
        {"timed out", GitError::timedOut(10.0), "git timed out after 10 s."},
        {"git failed", GitError::commandFailed(128, "fatal: index file smaller than expected"),
         "git exited with status 128: fatal: index file smaller than expected"},
        {"not a repository", GitError::notARepository("/x"), std::nullopt},
    };
    test::forEachCase(cases, [](const Case& c) {
        ManualScheduler scheduler;
        // What the reader answers next: an error while set, success once emptied. It is shared
        // with the background call without a lock, so it may be changed only after settled has
        // returned true.
        auto answer = std::make_shared<std::optional<GitError>>(c.error);
        GitStatusCache context(scheduler, [answer](const std::string&, std::stop_token) {
            if (*answer)
                return Result<GitStatusCache::Read, GitError>(fail(**answer));
            return Result<GitStatusCache::Read, GitError>(GitStatusCache::Read{"/x", GitStatus{}});
        });
        QSignalSpy failureChanges(&context, &GitStatusCache::failuresChanged);
        context.refresh("/x");
        ASSERT_TRUE(settled(context, "/x"));
        EXPECT_EQ(context.failure("/x"), c.failure);
        // A failed read counts as missing as well, whatever the error; failure() then tells a git
        // that went wrong from a folder that is no repository.
        EXPECT_TRUE(context.missing().contains("/x"));
        EXPECT_EQ(context.paneSummary(std::string("/x"), false), std::nullopt); // the status bar stays quiet
        answer->reset();
        context.refresh("/x");
        ASSERT_TRUE(settled(context, "/x"));
        EXPECT_EQ(context.failure("/x"), std::nullopt);
        // One signal when the failure is recorded and one when the later success clears it. For a
        // folder that is no repository there was nothing to record or clear, so none is sent.
        EXPECT_EQ(failureChanges.count(), c.failure ? 2 : 0);
    });
}

} // namespace
} // namespace ravlen
