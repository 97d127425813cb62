// What the git panel's reads do when presses overlap and when the panel goes: only the newest diff is
// shown, and no git process outlives the panel.

#include "GitPanelSupport.h"

#include "Panels/Diff/DiffTextView.h"
#include "Views/Kit/ElidedLabel.h"
#include "common/ChildProcesses.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using testing::GitPanelFixture;
using testing::waitUntil;

// A git program that waits before answering for `slow`, fails for `failing` (saying so over two lines) and
// otherwise runs git.
std::string writeGitWrapper(const test::TemporaryDirectory& folder, const std::string& slowWhen,
                            const std::string& failWhen) {
    const std::filesystem::path path = std::filesystem::path(folder.path()) / "slow-git";
    // "$*" joins all arguments with spaces, and the slow pattern is tried before the failing one.
    // exec makes the shell become sleep, so the child that hasChild looks for carries that name
    // and no shell is left between it and the program. The stream is a temporary and closes at the
    // end of this statement, before the script can be run. Neither text may contain a single
    // quote, which would end the pattern.
    std::ofstream(path) << "#!/bin/sh\n"
                           "case \"$*\" in\n"
                           "  *'"
                        << slowWhen
                        << "'*) exec /bin/sleep 30 ;;\n"
                           "  *'"
                        << failWhen
                        << "'*) printf 'fatal: it broke\\n\\tbadly\\n' >&2; exit 1 ;;\n"
                           "esac\n"
                           "exec /usr/bin/git \"$@\"\n";
    // The script needs its execute permission before a runner can start it.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path.string();
}

using test::hasChild;

TEST(GitPanelLifetime, OnlyTheNewestPressSetsTheDiffAndAFailedReadSaysWhatFailed) {
    test::GitTestRepository repository;
    for (const char* name : {"alpha.txt", "beta.txt", "gamma.txt"})
        repository.write(name, "1\n");
    repository.commit("base");
    // Changes the committed files without staging them, so each has an unstaged diff to read.
    for (const char* name : {"alpha.txt", "beta.txt", "gamma.txt"})
        repository.write(name, std::string(name) + " changed\n");

    GitPanelFixture fixture(repository);
    GitRunner runner;
    // Reads that name alpha.txt hang, those that name gamma.txt fail, and everything else,
    // beta.txt included, reaches the real git.
    runner.executable = writeGitWrapper(repository.folder(), "alpha.txt", "gamma.txt");
    // The runner is replaced before the panel is built, so the panel's own first reads go through
    // the script as well.
    fixture.window.model->gitWindow(*fixture.state).setRunner(runner);
    GitPanelView panel(*fixture.state, *fixture.window.model);
    panel.resize(360, 700);
    panel.show();
    ASSERT_TRUE(fixture.waitForRepository(panel));
    const std::filesystem::path root = std::filesystem::canonical(repository.root());

    panel.showDiff("alpha.txt", false, root);
    EXPECT_EQ(panel.diffTitle(), "Diff: alpha.txt");
    // The title changes at the press itself, but the read has to be running before the next press.
    // Otherwise the test would not cover two reads that overlap.
    ASSERT_TRUE(waitUntil([] { return hasChild("sleep"); }));
    panel.showDiff("beta.txt", false, root);
    EXPECT_EQ(panel.diffTitle(), "Diff: beta.txt");
    // The label may shorten what it draws, so its full text is compared.
    EXPECT_EQ(panel.diffTitleLabel()->fullText(), "Diff: beta.txt");
    // No diff has been shown so far, so the first value to appear has to come from the beta.txt
    // read.
    ASSERT_TRUE(waitUntil([&] { return panel.diff().has_value(); }));
    EXPECT_NE(panel.diff()->text.find("+beta.txt changed"), std::string::npos);
    // The earlier read was stopped, so its answer can never arrive under the later title.
    EXPECT_TRUE(waitUntil([] { return !hasChild("sleep"); }));
    // Keeps events running a little longer, so an answer that came late would have replaced the
    // diff before it is checked again.
    test::runFor(200ms);
    EXPECT_NE(panel.diff()->text.find("+beta.txt changed"), std::string::npos);
    EXPECT_EQ(panel.diffTitle(), "Diff: beta.txt");

    panel.showDiff("gamma.txt", false, root);
    EXPECT_EQ(panel.diffTitle(), "Diff: gamma.txt");
    // Here the wait is for beta's diff to go away. The failure text is read straight afterwards,
    // so it has to be set together with the clearing of the diff.
    ASSERT_TRUE(waitUntil([&] { return !panel.diff().has_value(); }));
    EXPECT_TRUE(panel.diffBox()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.diffView()->isVisibleTo(&panel));
    // The script writes its error over two lines, "fatal: it broke" and a tab with "badly". The
    // message joins them with one space and drops the final line feed.
    EXPECT_EQ(panel.diffFailureLabel()->text(),
              "The diff could not be read: git exited with status 1: fatal: it broke badly");
    EXPECT_EQ(panel.diffTitleLabel()->fullText(), "Diff: gamma.txt");
    // Another press brings its diff back in the box.
    panel.showDiff("beta.txt", false, root);
    ASSERT_TRUE(waitUntil([&] { return panel.diff().has_value(); }));
    EXPECT_TRUE(panel.diffView()->isVisibleTo(&panel));
    EXPECT_FALSE(panel.diffFailureLabel()->isVisibleTo(&panel));
}

TEST(GitPanelLifetime, ClosingTheInspectorDuringASlowLogLeavesNoGitChild) {
    test::GitTestRepository repository;
    repository.commit("first");
    GitPanelFixture fixture(repository);
    GitRunner runner;
    // The spaces around log make it match as a whole argument, so a path that merely contains
    // those letters is not slowed down. The second text stands in no command, which leaves the
    // failing branch unused.
    runner.executable = writeGitWrapper(repository.folder(), " log ", "never-matches");
    fixture.window.model->gitWindow(*fixture.state).setRunner(runner);
    GitPanelView* panel = fixture.openPanel();
    ASSERT_NE(panel, nullptr);
    // The child has to be seen before the panel closes, or the last check would pass without a
    // read ever having started.
    ASSERT_TRUE(waitUntil([] { return hasChild("sleep"); })) << "the commit read never started";

    fixture.window.model->toggleInspector(InspectorKind::git, *fixture.state);
    QCoreApplication::processEvents();
    EXPECT_EQ(fixture.shownPanel(), nullptr);
    // Left alone, the sleep would go on for 30 seconds; closing the panel has to stop it.
    EXPECT_TRUE(waitUntil([] { return !hasChild("sleep"); }));
}

TEST(GitPanelLifetime, SwitchingToHostsAndBackGivesAFreshPanel) {
    test::GitTestRepository repository;
    repository.write("file.txt", "1\n");
    repository.commit("first");
    repository.write("file.txt", "2\n");
    GitPanelFixture fixture(repository);
    GitPanelView* first = fixture.openPanel();
    ASSERT_TRUE(fixture.waitForRepository(*first));
    // The first panel is filled with a commit and a diff before the switch, so that empty values
    // in the second one show that nothing was carried over.
    ASSERT_TRUE(waitUntil([&] { return first->commits().size() == 1; }));
    first->showDiff("file.txt", false, std::filesystem::canonical(repository.root()));
    ASSERT_TRUE(waitUntil([&] { return first->diff().has_value(); }));

    // A QPointer turns null when its object is destroyed, which is how the test sees that the
    // panel was deleted and not just hidden. The plain pointer first must not be used after the
    // switch.
    QPointer<GitPanelView> watched(first);
    fixture.window.model->toggleInspector(InspectorKind::hosts, *fixture.state);
    QCoreApplication::processEvents();
    EXPECT_TRUE(watched.isNull());
    fixture.window.model->toggleInspector(InspectorKind::git, *fixture.state);
    QCoreApplication::processEvents();
    GitPanelView* second = fixture.shownPanel();
    ASSERT_NE(second, nullptr);
    // These checks come without a wait, because the new panel reads the commits again by itself
    // and would not stay empty.
    EXPECT_FALSE(second->diff().has_value());
    EXPECT_TRUE(second->diffTitle().empty());
    EXPECT_TRUE(second->commits().empty());

    // Focus mode hides the inspector and drops its panel too.
    QPointer<GitPanelView> hidden(second);
    // This panel goes without a toggle of the inspector: the change of mode alone has to destroy
    // it.
    fixture.state->setFocusMode(true);
    QCoreApplication::processEvents();
    EXPECT_TRUE(hidden.isNull());
}

} // namespace
} // namespace ravlen
