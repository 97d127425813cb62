// The git panel's choice of body and its words, without widgets.

#include "AppCore/GitPanelBody.h"
#include "Panels/Git/GitPanelTexts.h"
#include "Panels/Kit/RelativeDate.h"
#include "common/CaseTable.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using namespace GitPanelBody;

TEST(GitPanelBody, RemoteFirstThenRepositoryThenMessages) {
    const GitStatusCache::Info repository{"/work/repo", GitStatus{}, {}};
    const Refused refused{"The repository's configuration could not be checked, so git was not run: x."};
    std::vector<std::string> lookedUp;
    // Stands in for the repository lookup: it answers by path prefix, so "/work/repo/src" finds
    // the repository at "/work/repo", and it notes each directory it is asked about.
    const Lookup lookup = [&](const std::string& directory) -> Body {
        lookedUp.push_back(directory);
        if (directory.starts_with("/work/repo"))
            return Repository{repository};
        if (directory.starts_with("/work/hostile"))
            return refused;
        return NotARepository{};
    };
    struct Case {
        std::string name;
        Focus focus;
        Body expected;
        bool looksUp;
    };
    // A host decides before any directory is considered. The path that an ssh pane reports belongs
    // to the other machine, so looking it up here could show an unrelated local repository. Hence
    // "build01" with "/work/repo" gives Remote and no lookup.
    const Case cases[] = {
        {"no pane, no session or no directory", Focus{}, NoSession{}, false},
        {"ssh pane", Focus{"build01", std::nullopt}, Remote{"build01"}, false},
        {"ssh pane reporting a directory", Focus{"build01", "/work/repo"}, Remote{"build01"}, false},
        {"folder outside a repository", Focus{std::nullopt, "/tmp"}, NotARepository{}, true},
        {"repository", Focus{std::nullopt, "/work/repo/src"}, Repository{repository}, true},
        {"repository where git was not run", Focus{std::nullopt, "/work/hostile"}, refused, true},
        {"ssh pane in such a repository", Focus{"build01", "/work/hostile"}, Remote{"build01"}, false},
    };
    for (const Case& test : cases) {
        // Emptied for each case, or a lookup made by an earlier one would count for this one.
        lookedUp.clear();
        EXPECT_EQ(choose(test.focus, lookup), test.expected) << test.name;
        EXPECT_EQ(!lookedUp.empty(), test.looksUp) << test.name;
    }
}

TEST(GitPanelTexts, HeadingsUpstreamAndTitles) {
    EXPECT_EQ(GitPanelTexts::groupHeading("Staged", 3), "STAGED (3)");
    EXPECT_EQ(GitPanelTexts::groupHeading("Changes", 250), "CHANGES (250)");
    GitStatus status;
    // Without an upstream there is no line. Once there is one, both counts are shown even at zero.
    EXPECT_EQ(GitPanelTexts::upstreamLine(status), std::nullopt);
    status.upstream = "origin/main";
    EXPECT_EQ(GitPanelTexts::upstreamLine(status), "origin/main  \u21910 \u21930");
    status.ahead = 2;
    status.behind = 5;
    EXPECT_EQ(GitPanelTexts::upstreamLine(status), "origin/main  \u21912 \u21935");
    EXPECT_EQ(GitPanelTexts::diffTitle("a/b.txt", true), "Staged: a/b.txt");
    EXPECT_EQ(GitPanelTexts::diffTitle("a/b.txt", false), "Diff: a/b.txt");
    EXPECT_EQ(GitPanelTexts::remoteMessage("build01"),
              "The focused session is on build01. Git context is shown for local sessions only.");
}

// Names from git are drawn on one line: every way to break a line shows as one mark, a tab as another, any
// other control as U+FFFD; bytes that are not UTF-8 as U+FFFD each.
TEST(GitPanelTexts, NamesShowOnOneLineWithTheirControlsMarked) {
    struct Case {
        std::string input;
        std::string shown;
    };
    // Each character is marked by itself, so "\r\n" gives two marks. Only the escape character of
    // "\x1b[31mred" is replaced and the rest stays as plain text. The \x80 literal is split
    // because a hex escape takes in all hex digits that follow, and "abc" would become part of it.
    const Case cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"a\nb", "a\u23CEb"},
        {"a\r\nb", "a\u23CE\u23CEb"},
        {"a\vb\fc", "a\u23CEb\u23CEc"},
        {"a\u0085b\u2028c\u2029d", "a\u23CEb\u23CEc\u23CEd"},
        {"a\tb", "a\u21E5b"},
        {"\x1b[31mred", "\uFFFD[31mred"},
        {"a\x7f\u009bb", "a\uFFFD\uFFFDb"},
        {"\x80"
         "abc",
         "\uFFFDabc"},
        {"caf\u00e9 \u6f22", "caf\u00e9 \u6f22"},
    };
    test::forEachCase(cases, [](const Case& c) { EXPECT_EQ(GitPanelTexts::oneLine(c.input), c.shown); });
    // Titles and upstream names go through the same marking, so a line feed in a file name cannot
    // break the heading.
    EXPECT_EQ(GitPanelTexts::diffTitle("two\nlines", false), "Diff: two\u23CElines");
    GitStatus status;
    status.upstream = "origin/\x1b";
    EXPECT_EQ(GitPanelTexts::upstreamLine(status), "origin/\uFFFD  \u21910 \u21930");
}

TEST(RelativeDate, TheLargestUnitThatIsNotZeroInTheGivenLocale) {
    // A fixed present keeps the expected words independent of the day on which the test runs.
    const SystemTime now = *parseIso8601("2026-12-17T12:00:00Z");
    struct Case {
        std::chrono::seconds ago;
        std::string expected;
    };
    // The largest unit that fits is used and the remainder is dropped: 26 hours are one day and 2
    // hours, which reads "yesterday", and 8 days are one week and a day, which reads "last week".
    // From two units on the number is written out, as in "3 days ago".
    const Case cases[] = {
        {0s, "now"},
        {30s, "30 seconds ago"},
        {5min, "5 minutes ago"},
        {2h, "2 hours ago"},
        {26h, "yesterday"},
        {3 * 24h, "3 days ago"},
        {8 * 24h, "last week"},
        {60 * 24h, "2 months ago"},
        {400 * 24h, "last year"},
    };
    for (const Case& test : cases)
        EXPECT_EQ(RelativeDate::text(now - test.ago, now, "en_US"), test.expected) << test.ago.count();
    // A time in the future is worded too, rather than shown as now.
    EXPECT_EQ(RelativeDate::text(now + 2h, now, "en_US"), "in 2 hours");
    // The language follows the locale that is passed in, not that of the machine.
    EXPECT_EQ(RelativeDate::text(now - 26h, now, "de_DE"), "gestern");

    GitCommit commit;
    commit.shortHash = "abc1234";
    commit.authorName = "Ada Tester";
    commit.date = now - 2h;
    EXPECT_EQ(GitPanelTexts::commitDetail(commit, now, "en_US"),
              "abc1234 \u00B7 Ada Tester \u00B7 2 hours ago");
}

} // namespace
} // namespace ravlen
