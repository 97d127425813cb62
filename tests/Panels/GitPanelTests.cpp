// The git panel against real git in temporary repositories, seen through a real shell pane started there.

#include "GitPanelSupport.h"

#include "Panels/Diff/DiffTextView.h"
#include "Panels/Git/GitCommitListView.h"
#include "Panels/Git/GitFileRow.h"
#include "Panels/Git/GitStatusGroupView.h"
#include "Panels/Kit/PanelHeader.h"
#include "Panels/Kit/PanelMessage.h"
#include "Views/Kit/ElidedLabel.h"
#include "Views/Kit/IconButton.h"
#include "Views/Kit/LineLimitedLabel.h"
#include "Views/Kit/PlainText.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::GitPanelFixture;
using testing::rowPaths;
using testing::waitUntil;

// The values index panel.groups(), so their order has to match the order in which the panel hands
// out its groups. The enum is unscoped so that a name converts to an index without a cast.
enum Group { staged, changes, untracked, conflicts };

// Meant for polling: the optional is tested before its text is read, so a diff that has not
// arrived yet counts as not shown. The box must be visible too, so text held behind a hidden box
// does not pass.
bool diffShows(GitPanelView& panel, const std::string& needle) {
    return panel.diff() && panel.diff()->text.find(needle) != std::string::npos &&
           panel.diffBox()->isVisibleTo(&panel);
}

TEST(GitPanel, BranchUpstreamAndAFileInBothGroupsEachShowingItsOwnDiff) {
    test::GitTestRepository repository;
    repository.write("tracked.txt", "one\n");
    repository.commit("first");
    // Pushing between the first and the second commit leaves the two later ones ahead of the
    // upstream, which is where the 2 up and 0 down expected below come from.
    repository.pushToNewUpstream();
    repository.write("second.txt", "2\n");
    repository.commit("second");
    repository.write("third.txt", "3\n");
    repository.commit("third");
    // One path is given three contents: "one" in HEAD, "staged line" in the index and "work tree
    // line" on disk. Each neighbouring pair differs, so the file belongs in the staged and the
    // changes group at once, with a different diff in each.
    repository.write("tracked.txt", "staged line\n");
    repository.git({"add", "tracked.txt"});
    repository.write("tracked.txt", "work tree line\n");
    repository.write("new.txt", "u\n");

    // The fixture is declared after the repository, so it is destroyed first, while the folder its
    // shell runs in still exists. The other tests keep this order too.
    GitPanelFixture fixture(repository);
    GitPanelView& panel = *fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    EXPECT_EQ(panel.header()->titleLabel()->text(), "Git Context");
    EXPECT_EQ(panel.branchLabel()->text(), "main");
    // The fixture passes the folder that holds the repository as the window's home, so the root is
    // shortened to a path below the tilde.
    EXPECT_EQ(panel.rootLabel()->text(), "~/repo");
    EXPECT_EQ(panel.upstreamLabel()->text(), "origin/main  \u21912 \u21930");
    EXPECT_EQ(panel.groups()[staged]->heading()->text(), "STAGED (1)");
    EXPECT_EQ(rowPaths(*panel.groups()[staged]), std::vector<std::string>{"tracked.txt"});
    EXPECT_EQ(rowPaths(*panel.groups()[changes]), std::vector<std::string>{"tracked.txt"});
    EXPECT_EQ(rowPaths(*panel.groups()[untracked]), std::vector<std::string>{"new.txt"});
    EXPECT_FALSE(panel.groups()[conflicts]->isVisibleTo(&panel));
    EXPECT_FALSE(panel.cleanLabel()->isVisibleTo(&panel));
    // A tracked row's tooltip offers the diff. An untracked row has none to offer, as the click
    // further down shows, so its tooltip gives the name instead.
    EXPECT_EQ(panel.groups()[staged]->rows()[0]->toolTip(), PlainText::toolTip(QStringLiteral("Show diff")));
    EXPECT_EQ(panel.groups()[untracked]->rows()[0]->toolTip(), PlainText::toolTip(QStringLiteral("new.txt")));
    // The commits may arrive after the status that made the repository view visible, so they get a
    // wait of their own.
    ASSERT_TRUE(waitUntil([&] { return panel.commits().size() == 3; }));

    QTest::mouseClick(panel.groups()[staged]->rows()[0], Qt::LeftButton);
    // The title is checked straight after the click with no wait, so it has to be set during the
    // click itself; the diff's text may follow later.
    EXPECT_EQ(panel.diffTitle(), "Staged: tracked.txt");
    ASSERT_TRUE(waitUntil([&] { return diffShows(panel, "+staged line"); }));
    EXPECT_EQ(panel.diffTitleLabel()->fullText(), "Staged: tracked.txt");

    QTest::mouseClick(panel.groups()[changes]->rows()[0], Qt::LeftButton);
    EXPECT_EQ(panel.diffTitle(), "Diff: tracked.txt");
    ASSERT_TRUE(waitUntil([&] { return diffShows(panel, "+work tree line"); }));
    // The changes diff compares the work tree with the index, so the staged text is the removed
    // side. Compared with HEAD, the removed line would be "one".
    EXPECT_NE(panel.diff()->text.find("-staged line"), std::string::npos);

    // An untracked row does nothing; closing the box hides it, pressing again reads the diff anew.
    QTest::mouseClick(panel.groups()[untracked]->rows()[0], Qt::LeftButton);
    EXPECT_EQ(panel.diffTitle(), "Diff: tracked.txt");
    QTest::mouseClick(panel.closeDiffButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.diffBox()->isVisibleTo(&panel));
    // The file is changed while the box is closed, so showing the earlier text again on the next
    // press would not satisfy the wait below.
    repository.write("tracked.txt", "changed again\n");
    QTest::mouseClick(panel.groups()[changes]->rows()[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return diffShows(panel, "+changed again"); }));
}

TEST(GitPanel, RenamesByTheirNewPathAndConflictsInTheirGroup) {
    test::GitTestRepository repository;
    repository.write("old-name.txt", "same\n");
    repository.write("clash.txt", "base\n");
    repository.commit("base");
    repository.git({"checkout", "-q", "-b", "other"});
    repository.write("clash.txt", "theirs\n");
    repository.commit("theirs");
    repository.git({"checkout", "-q", "main"});
    repository.write("clash.txt", "ours\n");
    repository.commit("ours");
    // Both branches changed the single line of clash.txt since "base", so the merge stops with a
    // conflict and git exits with a non-zero status. That is the state wanted here, not a failed
    // setup.
    repository.git({"merge", "-q", "other"}, std::nullopt, false);
    // The move is staged while the merge is still unfinished. The content is unchanged, so git
    // pairs the two names as a rename, and the staged group gets one row under the new path
    // instead of a deletion and an addition.
    repository.git({"mv", "old-name.txt", "new-name.txt"});

    GitPanelFixture fixture(repository);
    GitPanelView& panel = *fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    EXPECT_EQ(rowPaths(*panel.groups()[staged]), std::vector<std::string>{"new-name.txt"});
    EXPECT_EQ(rowPaths(*panel.groups()[conflicts]), std::vector<std::string>{"clash.txt"});
    EXPECT_EQ(panel.groups()[conflicts]->heading()->text(), "CONFLICTS (1)");
    EXPECT_EQ(panel.groups()[conflicts]->rows()[0]->toolTip(),
              PlainText::toolTip(QStringLiteral("clash.txt")));
    QTest::mouseClick(panel.groups()[staged]->rows()[0], Qt::LeftButton);
    EXPECT_EQ(panel.diffTitle(), "Staged: new-name.txt");
    // A rename with identical content has no added or removed lines to search for, so the arrival
    // of a diff is all that is awaited.
    ASSERT_TRUE(waitUntil([&] { return panel.diff().has_value(); }));
}

TEST(GitPanel, TwoHundredFiftyChangesShowTheirCountAndTwoHundredRows) {
    test::GitTestRepository repository;
    for (int file = 0; file < 250; ++file)
        repository.write("file" + std::to_string(file) + ".txt", "a\n");
    // The files must be committed before they are rewritten; otherwise they would be listed as
    // untracked and not as changes.
    repository.commit("many");
    for (int file = 0; file < 250; ++file)
        repository.write("file" + std::to_string(file) + ".txt", "b\n");

    GitPanelFixture fixture(repository);
    GitPanelView& panel = *fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    // The heading counts every changed file while the rows stop at 200, so the two numbers differ
    // on purpose: 250 in the heading, 200 widgets below it.
    EXPECT_EQ(panel.groups()[changes]->heading()->text(), "CHANGES (250)");
    EXPECT_EQ(panel.groups()[changes]->rows().size(), 200u);
}

TEST(GitPanel, DetachedHeadNoCommitsAndACleanTree) {
    {
        SCOPED_TRACE("no commits");
        test::GitTestRepository repository;
        GitPanelFixture fixture(repository);
        GitPanelView& panel = *fixture.openPanel();
        ASSERT_TRUE(fixture.waitForRepository(panel));
        EXPECT_EQ(panel.branchLabel()->text(), "main");
        EXPECT_TRUE(panel.cleanLabel()->isVisibleTo(&panel));
        EXPECT_FALSE(panel.upstreamLabel()->isVisibleTo(&panel));
        EXPECT_EQ(panel.commitList()->heading()->text(), "RECENT COMMITS");
        // An absence cannot be waited for. The event loop runs a while so that a commit entry or a
        // late result would have had time to appear before the list is checked for being empty.
        test::runFor(300ms);
        EXPECT_TRUE(panel.commitList()->entries().empty());
    }
    {
        SCOPED_TRACE("detached head, 20 commits");
        test::GitTestRepository repository;
        for (int commit = 1; commit <= 20; ++commit)
            repository.commit("commit " + std::to_string(commit));
        // The id is read before the checkout, while HEAD is still commit 20 and HEAD~1 is commit
        // 19. After it, the same expression would name commit 18.
        const std::string head = repository.git({"rev-parse", "HEAD~1"});
        repository.git({"checkout", "-q", "--detach", "HEAD~1"});
        GitPanelFixture fixture(repository);
        GitPanelView& panel = *fixture.openPanel();
        ASSERT_TRUE(fixture.waitForRepository(panel));
        EXPECT_EQ(panel.branchLabel()->text().toStdString(), "detached @ " + head.substr(0, 7));
        EXPECT_TRUE(panel.cleanLabel()->isVisibleTo(&panel));
        // From commit 19 there are 19 commits to list, but the list stops at 15. They run newest
        // first, so the front entry is "commit 19", and commit 20 is not reachable from the
        // detached head.
        ASSERT_TRUE(waitUntil([&] { return panel.commitList()->entries().size() == 15; }));
        EXPECT_EQ(panel.commitList()->entries().front().subject->fullText(), "commit 19");
    }
}

TEST(GitPanel, RefreshAfterACommitReadsStatusAndCommitsAgain) {
    test::GitTestRepository repository;
    repository.commit("first");
    repository.write("later.txt", "x\n");
    GitPanelFixture fixture(repository);
    GitPanelView& panel = *fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    ASSERT_TRUE(waitUntil([&] { return panel.commits().size() == 1; }));
    EXPECT_EQ(rowPaths(*panel.groups()[untracked]), std::vector<std::string>{"later.txt"});

    repository.commit("second");
    // One second is less than the age at which a status is read again by itself, so the new state
    // seen below comes from pressing the button.
    fixture.window.scheduler.advance(std::chrono::seconds(1));
    QTest::mouseClick(panel.header()->refreshButton(), Qt::LeftButton);
    // Status and commits are both awaited in one condition, because either may arrive first and
    // the refresh is complete when both show the new commit.
    ASSERT_TRUE(
        waitUntil([&] { return panel.commits().size() == 2 && panel.cleanLabel()->isVisibleTo(&panel); }));
    EXPECT_FALSE(panel.groups()[untracked]->isVisibleTo(&panel));
}

// The diff box outlives status re-reads, and its text follows them: a re-read that changes the repository's
// status reads the open diff again, under the same title; a closed diff stays closed. With
// RAVLEN_SCREENSHOT_DIR naming a folder, the panel is grabbed there once the stash has been seen.
TEST(GitPanel, AStatusThatChangesReadsTheOpenDiffAgain) {
    test::GitTestRepository repository;
    repository.write("a.txt", "one\n");
    repository.commit("first");
    repository.write("a.txt", "two\n");
    GitPanelFixture fixture(repository);
    GitPanelView& panel = *fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    QTest::mouseClick(panel.groups()[changes]->rows().at(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return diffShows(panel, "+two"); }));

    // Status is read again once it is older than four seconds.
    const auto readAgain = [&] {
        // The scheduler's time is moved by hand, so five seconds pass at once and take the status
        // over the four-second limit before the panel is asked to sync.
        fixture.window.scheduler.advance(5s);
        panel.syncNow();
    };
    // Stashing puts a.txt back to "one", so the changes group empties and the diff that is still
    // open has nothing left to show.
    repository.git({"stash", "-q"});
    readAgain();
    ASSERT_TRUE(waitUntil([&] { return panel.cleanLabel()->isVisibleTo(&panel); }));
    // The outcome is kept and asserted after the screenshot, so a picture is saved even when the
    // diff did not follow the status.
    const bool followed = waitUntil([&] { return panel.diff() && panel.diff()->isEmpty(); });
    if (const QByteArray folder = qgetenv("RAVLEN_SCREENSHOT_DIR"); !folder.isEmpty()) {
        panel.resize(420, 560);
        EXPECT_TRUE(panel.grab().save(QString::fromUtf8(folder) + "/git-panel-after-stash.png"));
    }
    ASSERT_TRUE(followed);
    EXPECT_EQ(panel.diffTitleLabel()->fullText(), "Diff: a.txt");
    EXPECT_TRUE(panel.diffBox()->isVisibleTo(&panel));
    EXPECT_EQ(panel.diffView()->editor()->toPlainText(), "(no textual changes)");

    QTest::mouseClick(panel.closeDiffButton(), Qt::LeftButton);
    repository.git({"stash", "pop", "-q"});
    readAgain();
    ASSERT_TRUE(waitUntil([&] { return panel.groups()[changes]->isVisibleTo(&panel); }));
    // The reopened status could have started a diff read. Waiting for the background calls to end
    // and then delivering their events makes the check for no diff meaningful; without it, a late
    // result could slip past.
    ASSERT_TRUE(BackgroundCalls::waitForAll(10s));
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.diff(), std::nullopt);
    EXPECT_FALSE(panel.diffBox()->isVisibleTo(&panel));
}

TEST(GitPanel, OutsideTextIsShownLiterally) {
    test::GitTestRepository repository;
    repository.commit("<a href=\"y\">z</a>");
    // The slash in "<b>x</b>.txt" is a path separator, so on disk this is a file "b>.txt" inside a
    // folder "<b>x<". That folder has to exist before the file is written.
    std::filesystem::create_directories(repository.root() / "<b>x<");
    repository.write("<b>x</b>.txt", "x\n");
    repository.git({"add", "<b>x</b>.txt"});
    repository.write("<i>u<i>.txt", "u\n");
    GitPanelFixture fixture(repository);
    GitPanelView& panel = *fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    ASSERT_TRUE(waitUntil([&] { return panel.commitList()->entries().size() == 1; }));
    const GitFileRow& row = *panel.groups()[staged]->rows().at(0);
    EXPECT_EQ(row.path(), "<b>x</b>.txt");
    // A QLabel left at its automatic format would render text that looks like HTML. Checking the
    // format as well as the text catches a label that holds the right string but would draw it as
    // markup.
    EXPECT_EQ(row.pathLabel()->textFormat(), Qt::PlainText);
    const GitFileRow& untrackedRow = *panel.groups()[untracked]->rows().at(0);
    EXPECT_EQ(untrackedRow.path(), "<i>u<i>.txt");
    // Qt decides from a tooltip's content whether it is rich text, and there is no format to set.
    // The expected value therefore goes through the same helper that makes plain tooltips.
    EXPECT_EQ(untrackedRow.toolTip(), PlainText::toolTip(QStringLiteral("<i>u<i>.txt")));
    const GitCommitListView::Entry& entry = panel.commitList()->entries().front();
    EXPECT_EQ(entry.subject->fullText(), "<a href=\"y\">z</a>");
    EXPECT_EQ(entry.subject->textFormat(), Qt::PlainText);
    EXPECT_EQ(entry.detail->textFormat(), Qt::PlainText);
    EXPECT_EQ(panel.branchLabel()->textFormat(), Qt::PlainText);
    QTest::mouseClick(panel.groups()[staged]->rows().at(0), Qt::LeftButton);
    EXPECT_EQ(panel.diffTitleLabel()->fullText(), "Staged: <b>x</b>.txt");
    EXPECT_EQ(panel.diffTitleLabel()->textFormat(), Qt::PlainText);
    ASSERT_TRUE(waitUntil([&] { return diffShows(panel, "+x"); }));
}

// The path of a row goes back to git as git gave it. "\xff.txt" is changed; beside it lies a committed file
// whose name is what the other's would become made UTF-8, its times changed since it was added, so a diff
// asked for that name would show nothing and make plain git refresh the index and run its hook.
TEST(GitPanel, AChangedFileWhoseNameIsNotUtf8ShowsItsOwnDiff) {
    test::GitTestRepository repository;
    // The byte 0xff occurs nowhere in valid UTF-8, so this name cannot survive a trip through
    // QString. The three bytes of the next name are the UTF-8 form of U+FFFD, the character that
    // replaces such a byte.
    repository.write("\xff.txt", "old\n");
    repository.write("\xef\xbf\xbd.txt", "same\n");
    repository.commit("two files");
    repository.write("\xff.txt", "changed\n");
    // The marker lies beside the repository, not in it, so it would not turn up as an untracked
    // file.
    const std::filesystem::path marker = repository.folder() / "hook-ran";
    // The hook is installed after the commit, so the index writes of the setup do not create the
    // marker. From here on, the marker appears if git writes the index.
    repository.write(".git/hooks/post-index-change", "#!/bin/sh\ntouch '" + marker.string() + "'\n");
    // Git skips a hook that is not executable, and the final check would then pass without proving
    // anything.
    std::filesystem::permissions(repository.root() / ".git/hooks/post-index-change",
                                 std::filesystem::perms::owner_all);
    std::filesystem::last_write_time(repository.root() / "\xef\xbf\xbd.txt",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));

    GitPanelFixture fixture(repository);
    GitPanelView& panel = *fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    // The row keeps git's raw byte as its path while its label shows the replacement character.
    // The diff has to be asked for with the path, since the label's text names the other file.
    ASSERT_EQ(rowPaths(*panel.groups()[changes]), std::vector<std::string>{"\xff.txt"});
    EXPECT_EQ(panel.groups()[changes]->rows()[0]->pathLabel()->fullText(), QStringLiteral("\uFFFD.txt"));
    QTest::mouseClick(panel.groups()[changes]->rows()[0], Qt::LeftButton);
    EXPECT_EQ(panel.diffTitleLabel()->fullText(), QStringLiteral("Diff: \uFFFD.txt"));
    ASSERT_TRUE(waitUntil([&] { return diffShows(panel, "+changed"); }))
        << (panel.diff() ? panel.diff()->text : "");
    EXPECT_FALSE(std::filesystem::exists(marker));
}

// A name is shown on its one-line row whole: a first byte that starts no character shows as the tracked rows
// show such bytes, and a line break or a tab as a visible mark, in the row, its tooltip, the diff's title
// and the commit list. With RAVLEN_SCREENSHOT_DIR naming a folder, the panel is grabbed there.
TEST(GitPanel, EveryNameShowsWholeOnItsOwnLine) {
    test::GitTestRepository repository;
    repository.write("two\nlines.txt", "old\n");
    repository.commit("subject\twith a tab");
    repository.write("two\nlines.txt", "new\n");
    repository.write("abc", "plain\n");
    // The literal is split because a \x escape takes in every hex digit that follows. As "\x80abc"
    // the letters a, b and c would become part of one oversized escape.
    repository.write("\x80"
                     "abc",
                     "stray byte\n");

    GitPanelFixture fixture(repository);
    GitPanelView& panel = *fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    ASSERT_TRUE(waitUntil([&] { return panel.commitList()->entries().size() == 1; }));
    // Gives the text the labels display, as UTF-8, where rowPaths gives the bytes git reported.
    // Comparing both shows that the display marks do not leak into the paths.
    const auto shown = [&](Group group) {
        std::vector<std::string> texts;
        for (const GitFileRow* row : panel.groups()[group]->rows())
            texts.push_back(row->pathLabel()->fullText().toStdString());
        return texts;
    };
    // "abc" comes first because names are ordered by unsigned byte value, and 0x61 is less than
    // 0x80.
    EXPECT_EQ(rowPaths(*panel.groups()[untracked]), (std::vector<std::string>{"abc", "\x80"
                                                                                     "abc"}));
    EXPECT_EQ(shown(untracked), (std::vector<std::string>{"abc", "\uFFFDabc"}));
    EXPECT_EQ(panel.groups()[untracked]->rows()[1]->toolTip(),
              PlainText::toolTip(QStringLiteral("\uFFFDabc")));
    EXPECT_EQ(shown(changes), std::vector<std::string>{"two\u23CElines.txt"});
    EXPECT_EQ(panel.commitList()->entries().front().subject->fullText().toStdString(),
              "subject\u21E5with a tab");

    QTest::mouseClick(panel.groups()[changes]->rows()[0], Qt::LeftButton);
    EXPECT_EQ(panel.diffTitleLabel()->fullText().toStdString(), "Diff: two\u23CElines.txt");
    ASSERT_TRUE(waitUntil([&] { return diffShows(panel, "+new"); }));
    if (const QByteArray folder = qgetenv("RAVLEN_SCREENSHOT_DIR"); !folder.isEmpty()) {
        panel.resize(420, 560);
        EXPECT_TRUE(panel.grab().save(QString::fromUtf8(folder) + "/git-panel-names.png"));
    }
}

// What git could not read is said in git's words: a status over a damaged index, the recent commits over a
// missing parent, a clicked file's diff over a missing object.
TEST(GitPanel, AFailedReadSaysWhatFailedInGitsWords) {
    test::GitTestRepository repository;
    repository.write("a.txt", "one\n");
    repository.commit("first");
    repository.write("b.txt", "two\n");
    repository.commit("second");
    repository.write("a.txt", "changed\n");
    // Finds the file of a loose object: the first two hex digits of its id name the folder and the
    // other 38 the file. Cutting at 40 also drops anything git printed after the id.
    const auto object = [&](const std::string& name) {
        const std::string id = repository.git({"rev-parse", name}).substr(0, 40);
        return repository.root() / ".git/objects" / id.substr(0, 2) / id.substr(2);
    };
    const std::string parent = repository.git({"rev-parse", "HEAD~1"}).substr(0, 40);
    const std::string blob = repository.git({"rev-parse", ":a.txt"}).substr(0, 40);
    // The log starts at "second" and fails when it reaches this missing parent. The status needs
    // HEAD's tree and not its history, so the repository view still appears.
    std::filesystem::remove(object("HEAD~1"));
    // The status can tell that a.txt changed from its size, 4 bytes in the index and 8 on disk,
    // without the stored content. The diff needs that content and so fails when the row is
    // clicked.
    std::filesystem::remove(object(":a.txt"));

    GitPanelFixture fixture(repository);
    GitPanelView& panel = *fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    QLabel& commitsFailure = *panel.commitList()->failureLabel();
    ASSERT_TRUE(waitUntil([&] { return commitsFailure.isVisibleTo(&panel); }));
    EXPECT_TRUE(commitsFailure.text().startsWith(
        "The recent commits could not be read: git exited with status 128: "))
        << commitsFailure.text().toStdString();
    EXPECT_TRUE(commitsFailure.text().contains(QString::fromStdString(parent)));

    QTest::mouseClick(panel.groups()[changes]->rows().at(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return panel.diffFailureLabel()->isVisibleTo(&panel); }));
    EXPECT_TRUE(panel.diffBox()->isVisibleTo(&panel));
    // The failure text takes the place of the diff view inside the same box, so the title and the
    // close button keep working.
    EXPECT_FALSE(panel.diffView()->isVisibleTo(&panel));
    EXPECT_EQ(panel.diffTitleLabel()->fullText(), "Diff: a.txt");
    EXPECT_TRUE(panel.diffFailureLabel()->text().startsWith(
        "The diff could not be read: git exited with status 128: "))
        << panel.diffFailureLabel()->text().toStdString();
    EXPECT_TRUE(panel.diffFailureLabel()->text().contains(QString::fromStdString(blob)));
    if (const QByteArray folder = qgetenv("RAVLEN_SCREENSHOT_DIR"); !folder.isEmpty()) {
        panel.resize(420, 560);
        EXPECT_TRUE(panel.grab().save(QString::fromUtf8(folder) + "/git-panel-failures.png"));
    }
    QTest::mouseClick(panel.closeDiffButton(), Qt::LeftButton);
    EXPECT_FALSE(panel.diffBox()->isVisibleTo(&panel));

    // An index git cannot read fails the status itself: the panel says so instead of calling the folder no
    // repository, and the status bar stays quiet.
    repository.write(".git/index", "DIRC broken");
    fixture.window.scheduler.advance(5s);
    panel.syncNow();
    ASSERT_TRUE(waitUntil([&] { return panel.message()->isVisibleTo(&panel); }));
    EXPECT_EQ(panel.message()->text().toStdString(), "The status could not be read: git exited with status "
                                                     "128: fatal: .git/index: index file smaller than "
                                                     "expected");
}

// An edit that makes a changed file's change bigger leaves its status as it was; the open diff is read again
// at the next status read and on refresh, keeping its scroll position while its text stays the same.
TEST(GitPanel, AnOpenDiffFollowsAChangeThatKeepsTheStatus) {
    test::GitTestRepository repository;
    std::string lines;
    for (int line = 0; line < 100; ++line)
        lines += "line " + std::to_string(line) + "\n";
    repository.write("a.txt", lines);
    repository.write("other.txt", "x\n");
    repository.commit("first");
    // The 40 extra lines stay in the work tree, so the diff adds more than 40 lines and is long
    // enough to scroll later in the test.
    for (int line = 0; line < 40; ++line)
        lines += "added " + std::to_string(line) + "\n";
    repository.write("a.txt", lines + "first addition\n");
    // other.txt is already changed before the panel opens, so editing it again later leaves its
    // status as it was, just like the edits to a.txt.
    repository.write("other.txt", "y\n");
    GitPanelFixture fixture(repository);
    GitPanelView& panel = *fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    ASSERT_EQ(rowPaths(*panel.groups()[changes]), (std::vector<std::string>{"a.txt", "other.txt"}));
    QTest::mouseClick(panel.groups()[changes]->rows().at(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return diffShows(panel, "+first addition"); }));
    // Forces a status read and waits until its result is in. The status itself stays equal here,
    // so the changed fetch time is the sign of a new read; the time must be noted before the clock
    // is moved.
    const auto statusRead = [&] {
        const auto before =
            fixture.window.model->git().infos().at(testing::canonicalText(repository.root())).fetchedAt;
        fixture.window.scheduler.advance(5s);
        panel.syncNow();
        return waitUntil([&] {
            return fixture.window.model->git()
                       .infos()
                       .at(testing::canonicalText(repository.root()))
                       .fetchedAt != before;
        });
    };

    repository.write("a.txt", lines + "first addition\nsecond addition\n");
    ASSERT_TRUE(statusRead());
    EXPECT_TRUE(waitUntil([&] { return diffShows(panel, "+second addition"); }));
    EXPECT_EQ(panel.diffTitleLabel()->fullText(), "Diff: a.txt");

    repository.write("a.txt", lines + "first addition\nsecond addition\nthird addition\n");
    // The clock is not advanced before this press, so the refresh has to read the diff without
    // waiting for the status to grow old.
    QTest::mouseClick(panel.header()->refreshButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return diffShows(panel, "+third addition"); }));

    // Another file's edit reads the diff again; its text is the same, so the box keeps its place.
    QScrollBar& scroll = *panel.diffView()->editor()->verticalScrollBar();
    // A scroll bar clamps its value to its maximum, so the range must go past 3 for the position
    // set here to mean anything.
    ASSERT_GT(scroll.maximum(), 3);
    scroll.setValue(3);
    repository.write("other.txt", "z\n");
    ASSERT_TRUE(statusRead());
    // The diff read that follows the status must be over and delivered before the position is
    // checked; otherwise the value could still be 3 simply because nothing had been replaced yet.
    ASSERT_TRUE(BackgroundCalls::waitForAll(10s));
    QCoreApplication::processEvents();
    EXPECT_EQ(scroll.value(), 3);
    EXPECT_TRUE(diffShows(panel, "+third addition"));
}

TEST(GitPanel, RemoteAndNonRepositoryFoldersGetTheirMessages) {
    test::TemporaryDirectory folder;
    // The plain temporary folder serves both as the shell's directory and as the window's home.
    GitPanelFixture fixture(testing::canonicalText(folder.path()), testing::canonicalText(folder.path()));
    GitPanelView& panel = *fixture.openPanel();
    test::runFor(300ms);
    EXPECT_TRUE(panel.message()->isVisibleTo(&panel));
    EXPECT_EQ(panel.message()->text(), "This directory is not inside a git repository.");
    EXPECT_FALSE(panel.repositoryView()->isVisibleTo(&panel));
}

TEST(GitPanel, TicksKeepTheWidgetsTheDiffScrollAndASelection) {
    test::GitTestRepository repository;
    std::string lines;
    for (int line = 0; line < 200; ++line)
        lines += "line " + std::to_string(line) + "\n";
    repository.write("long.txt", lines);
    repository.commit("a subject to select");
    repository.write("long.txt", "");
    GitPanelFixture fixture(repository);
    GitPanelView& panel = *fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    ASSERT_TRUE(waitUntil([&] { return panel.commitList()->entries().size() == 1; }));
    QTest::mouseClick(panel.groups()[changes]->rows().at(0), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return diffShows(panel, "-line 199"); }));

    QScrollBar& scroll = *panel.diffView()->editor()->verticalScrollBar();
    ASSERT_GT(scroll.maximum(), 40);
    scroll.setValue(40);
    LineLimitedLabel* subject = panel.commitList()->entries().front().subject;
    // Start 2 and length 7 cover "subject" in "a subject to select": the "a" is at 0, the space at
    // 1, and the word fills 2 to 8.
    subject->setSelection(2, 7);
    ASSERT_EQ(subject->selectedText(), "subject");
    // The addresses are kept to compare after the ticks. A row or editor rebuilt with equal
    // content would look the same but lose scroll position, selection or focus.
    GitFileRow* row = panel.groups()[changes]->rows().at(0);
    QWidget* diffEditor = panel.diffView()->editor();

    // Each round samples the sessions, delivers the resulting events and syncs the panel. The
    // scheduler is not advanced and no file is touched, so nothing gives the panel a reason to
    // replace its widgets.
    for (int tick = 0; tick < 10; ++tick) {
        fixture.window.model->panes().sampleSessions();
        QCoreApplication::processEvents();
        panel.syncNow();
    }
    EXPECT_EQ(panel.commitList()->entries().front().subject, subject);
    EXPECT_EQ(panel.groups()[changes]->rows().at(0), row);
    EXPECT_EQ(panel.diffView()->editor(), diffEditor);
    EXPECT_EQ(scroll.value(), 40);
    EXPECT_EQ(subject->selectedText(), "subject");
}

} // namespace
} // namespace ravlen
