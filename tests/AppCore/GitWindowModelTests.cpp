// A window's git model: the git panel's data comes from here, read through the shared status cache and
// the read-only git client, and no git runs where a repository's configuration could not be checked.

#include "AppCore/GitWindowModel.h"
#include "common/AppTestSupport.h"
#include "common/GitTestRepository.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <fstream>
#include <iterator>

namespace ravlen::testing {
namespace {

using namespace std::chrono_literals;
using GitPanelBody::Body;

class GitWindowModels : public ::testing::Test, public ModelFixture {};

std::string realPathOf(const std::filesystem::path& path) {
    return std::filesystem::canonical(path).string();
}

std::string wholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(GitWindowModels, WhereTheConfigurationCannotBeCheckedNoGitRunsAndThePanelAndStatusBarSayWhy) {
    test::GitTestRepository repository;
    const std::filesystem::path marker = repository.folder().path() / "filter-ran";
    repository.write(".gitattributes", "* filter=big\n");
    repository.write("data.txt", "original\n");
    repository.commit("tracked data");
    const std::filesystem::path config = repository.root() / ".git/config";
    const std::string ownSettings = wholeFile(config);
    const std::string driver = "[filter \"big\"]\n\tclean = touch '" + marker.string() + "'; cat\n";
    std::ofstream(config, std::ios::app) << test::GitTestRepository::paddedPastScanLimit(driver);
    repository.write("data.txt", "modified\n");
    const std::string directory = realPathOf(repository.root());

    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{shellTab(directory)});
    const PaneID pane = firstPane(*window);
    GitWindowModel& git = model.gitWindow(*window);
    git.openView();
    QSignalSpy refusalChanges(&model.git(), &GitStatusCache::refusalsChanged);

    EXPECT_EQ(model.gitSummary(pane), std::nullopt); // nothing known yet: the read starts
    ASSERT_TRUE(waitUntil([&] { return !model.git().isReading(directory); }));
    const std::string reason = "The configuration git would read here could not be checked, so git was not "
                               "run: the repository's file " +
                               directory + "/.git/config is too large to check.";
    EXPECT_EQ(model.git().refusal(directory), reason);
    EXPECT_EQ(refusalChanges.count(), 1);
    EXPECT_EQ(model.gitSummary(pane), "git not run: configuration could not be checked");
    EXPECT_EQ(git.look(pane), Body(GitPanelBody::Refused{reason}));

    // A diff asked for all the same is refused too: the box shows no diff but says why.
    QSignalSpy diffChanges(&git, &GitWindowModel::diffChanged);
    git.showDiff("data.txt", false, directory);
    ASSERT_TRUE(BackgroundCalls::waitForAll(10s));
    QCoreApplication::processEvents();
    EXPECT_EQ(git.diff(), std::nullopt);
    EXPECT_EQ(git.diffFailure(), reason);
    EXPECT_EQ(diffChanges.count(), 1);
    EXPECT_TRUE(git.commits().empty());
    EXPECT_FALSE(std::filesystem::exists(marker));

    // Once the configuration can be read whole again, git runs, with the driver switched off.
    std::ofstream(config, std::ios::trunc) << ownSettings << driver;
    scheduler.advance(5s);
    EXPECT_EQ(git.look(pane), Body(GitPanelBody::Refused{reason})); // known until the new read ends
    ASSERT_TRUE(waitUntil([&] { return !model.git().isReading(directory); }));
    EXPECT_EQ(model.git().refusal(directory), std::nullopt);
    EXPECT_EQ(refusalChanges.count(), 2);
    EXPECT_EQ(model.gitSummary(pane), "main \u25CF1");
    EXPECT_TRUE(std::holds_alternative<GitPanelBody::Repository>(git.look(pane)));
    git.showDiff("data.txt", false, directory);
    ASSERT_TRUE(waitUntil([&] { return git.diff().has_value(); }));
    EXPECT_NE(git.diff()->text.find("+modified"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(GitWindowModels, CommitsAndTheDiffLiveWhileAPanelShowsThem) {
    test::GitTestRepository repository;
    repository.write("file.txt", "1\n");
    repository.commit("first");
    repository.write("file.txt", "2\n");
    const std::string directory = realPathOf(repository.root());
    AppModel& model = makeModel();
    WindowState* window = model.windows().openWindow(std::vector<TabModel>{shellTab(directory)});
    GitWindowModel& git = model.gitWindow(*window);
    EXPECT_EQ(&model.gitWindow(*window), &git);
    QSignalSpy commitChanges(&git, &GitWindowModel::commitsChanged);
    QSignalSpy diffChanges(&git, &GitWindowModel::diffChanged);
    QSignalSpy subjectChanges(&git, &GitWindowModel::diffSubjectChanged);
    git.openView();
    git.openView(); // a panel made before the last one went

    EXPECT_EQ(git.look(window->focusedPane()), Body(GitPanelBody::NotARepository{})); // not read yet
    ASSERT_TRUE(waitUntil([&] { return model.git().infos().contains(directory); }));
    EXPECT_TRUE(std::holds_alternative<GitPanelBody::Repository>(git.look(window->focusedPane())));
    ASSERT_TRUE(waitUntil([&] { return git.commits().size() == 1; }));
    git.look(window->focusedPane()); // the same status: no second read
    git.showDiff("file.txt", false, directory);
    EXPECT_EQ(git.diffSubject(), (GitWindowModel::DiffSubject{"file.txt", false}));
    ASSERT_TRUE(waitUntil([&] { return git.diff().has_value(); }));
    ASSERT_TRUE(BackgroundCalls::waitForAll(10s));
    QCoreApplication::processEvents();
    EXPECT_EQ(commitChanges.count(), 1);
    EXPECT_EQ(diffChanges.count(), 1);
    EXPECT_EQ(subjectChanges.count(), 1);

    git.closeView();
    EXPECT_EQ(git.commits().size(), 1u);
    git.closeView();
    EXPECT_TRUE(git.commits().empty());
    EXPECT_EQ(git.diff(), std::nullopt);
    EXPECT_EQ(git.diffSubject(), std::nullopt);
    EXPECT_EQ(commitChanges.count(), 2); // read, then dropped
    EXPECT_EQ(diffChanges.count(), 2);
    EXPECT_EQ(subjectChanges.count(), 2);
    git.closeView(); // one close too many changes nothing
    EXPECT_EQ(commitChanges.count(), 2);
}

TEST(GitWindowModel, RefreshRunsNoGitForARemotePane) {
    // An ssh pane reports the remote shell's directory; a folder of that path here is not what it shows.
    test::GitTestRepository repository;
    repository.commit("first");
    const std::string directory = realPathOf(repository.root());
    std::optional<std::string> host = "web";
    GitStatusCache statuses;
    GitWindowModel git(statuses, {[&](const PaneID&) { return host; },
                                  [&](const PaneID&) { return std::optional(directory); }});
    const PaneID pane = PaneID::random();

    EXPECT_EQ(git.look(pane), Body(GitPanelBody::Remote{"web"}));
    git.refresh();
    EXPECT_FALSE(statuses.isReading(directory));
    EXPECT_TRUE(statuses.infos().empty());

    host.reset(); // the same pane back on this machine
    git.look(pane);
    git.refresh();
    EXPECT_TRUE(statuses.isReading(directory));
    ASSERT_TRUE(waitUntil([&] { return !statuses.isReading(directory); }));
}

} // namespace
} // namespace ravlen::testing
