/*
 * Builds small folder trees and checks when WorkTreeSigns::mayLieInWorkTree can rule out a git
 * work tree from the file system alone. A false answer is a firm claim and is compared with what
 * git reports from the same folder, while true only means that git has to be asked. Each case gets
 * its own temporary folder, and the whole table is skipped when the temporary folder itself
 * already shows signs of a repository.
 */
#include "GitKit/WorkTreeSigns.h"
#include "common/GitTestRepository.h"

#include <gtest/gtest.h>

#include <fstream>

namespace ravlen {
namespace {

namespace fs = std::filesystem;

// Each case lays out a folder tree under a fresh temporary folder and asks about one folder in it; git's own
// answer, from the same folder, must agree wherever the signs say no work tree can be found.
struct WorkTreeSignsCase {
    const char* name;
    // This is a plain function pointer, so the lambdas in the table cannot capture anything and
    // get the base folder and git as arguments.
    void (*layOut)(const fs::path& base, const test::GitTestRepository& git);
    const char* asked; // relative to the base
    bool mayLieInWorkTree;
};

void writeFile(const fs::path& path, const std::string& text) {
    // An ofstream does not create folders; without this the open would fail silently and the case
    // would test an empty tree.
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(WorkTreeSigns, OnlyAFolderWithNoRepositoryAboveItIsOutsideEveryWorkTree) {
    test::TemporaryDirectory probe;
    // Signs above the temporary folder would turn every expected false into true.
    if (WorkTreeSigns::mayLieInWorkTree(probe.path()))
        GTEST_SKIP() << "the temporary folder lies under something git could take for a repository";

    const WorkTreeSignsCase cases[] = {
        {"plain nested folders",
         [](const fs::path& base, const test::GitTestRepository&) { fs::create_directories(base / "a/b/c"); },
         "a/b/c", false},
        {"a work tree two folders up",
         [](const fs::path& base, const test::GitTestRepository& git) {
             fs::create_directories(base / "a/b/c");
             git.git({"init", "-q"}, base / "a");
         },
         "a/b/c", true},
        {"a linked work tree's .git file",
         [](const fs::path& base, const test::GitTestRepository&) {
             // The file alone is enough for true, even though the folder it points to does not
             // exist.
             writeFile(base / "w/.git", "gitdir: /nowhere/.git/worktrees/w\n");
         },
         "w", true},
        {"inside a bare repository",
         [](const fs::path& base, const test::GitTestRepository&) {
             // A bare repository has no .git entry, so its HEAD, objects and refs have to give it
             // away, here from two levels below.
             fs::create_directories(base / "bare.git/objects/info");
             fs::create_directories(base / "bare.git/refs");
             writeFile(base / "bare.git/HEAD", "ref: refs/heads/main\n");
         },
         "bare.git/objects/info", true},
        {"a folder named HEAD's sibling without objects",
         [](const fs::path& base, const test::GitTestRepository&) {
             // HEAD on its own must not count, or an ordinary folder with a file of that name
             // would look like a repository.
             writeFile(base / "notes/HEAD", "a plain file\n");
         },
         "notes", false},
        {"a link from outside into a work tree's subfolder",
         [](const fs::path& base, const test::GitTestRepository& git) {
             fs::create_directories(base / "repo/deep");
             git.git({"init", "-q"}, base / "repo");
             fs::create_directories(base / "outside");
             // No parent in the spelled path outside/link holds a .git; only the parents of the
             // link's target do, so the link must be resolved before walking up.
             fs::create_directory_symlink(base / "repo/deep", base / "outside/link");
         },
         "outside/link", true},
    };
    const test::GitTestRepository git; // runs git isolated from the machine's configuration
    for (const WorkTreeSignsCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::TemporaryDirectory base;
        c.layOut(base.path(), git);
        const fs::path asked = base.path() / c.asked;
        EXPECT_EQ(WorkTreeSigns::mayLieInWorkTree(asked), c.mayLieInWorkTree);
        // Only false is compared, because a true answer may be overcautious without harm, as with
        // the dangling .git file.
        if (!c.mayLieInWorkTree)
            EXPECT_EQ(git.git({"rev-parse", "--show-toplevel"}, asked, false), "");
    }
}

TEST(WorkTreeSigns, AFolderThatCannotBeResolvedIsLeftToGit) {
    test::TemporaryDirectory base;
    EXPECT_TRUE(WorkTreeSigns::mayLieInWorkTree(base.path() / "gone"));
}

} // namespace
} // namespace ravlen
