// The configuration git reads may change between two reads in ways no look at the files beforehand
// can see: a path through a symbolic link, HEAD moved through a link or a symbolic ref, a path that
// names another file in every process. Each read asks git afresh what it will read, so a filter
// driver that arrives between two status reads is switched off like any other.

#include "GitKit/GitRepository.h"
#include "common/CaseTable.h"
#include "common/GitTestRepository.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace ravlen {
namespace {

namespace fs = std::filesystem;

void writeFile(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A repository whose every file is a filter candidate, and a driver "evil" that leaves a mark when it runs.
struct Armable {
    test::GitTestRepository repository;
    fs::path marker = repository.folder() / "filter-ran";
    std::string driver = "[filter \"evil\"]\n\tclean = touch '" + marker.string() + "'; cat\n";

    Armable() {
        repository.write("data.txt", "original\n");
        repository.commit("data");
        writeFile(repository.root() / ".git/info/attributes", "* filter=evil\n");
    }

    fs::path git(const std::string& relative) const { return repository.root() / ".git" / relative; }

    // New content of the same length with a time of its own: git can tell the file from the index only
    // by hashing it, which runs the clean filter.
    void dirty() const {
        static int step = 0;
        const fs::path file = repository.root() / "data.txt";
        std::ofstream(file, std::ios::trunc | std::ios::binary)
            << (step % 2 == 0 ? "modified\n" : "changed!\n");
        fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(++step));
    }
};

struct Route {
    std::string name;
    std::function<void(Armable&)> setUp;
    // Brings the driver into what git reads (true) or takes it out again (false), as the user's own git
    // commands or another program might between two reads.
    std::function<void(Armable&, bool)> arm;
};

TEST(GitConfigBetweenReads, AFilterThatArrivesBetweenTwoStatusReadsNeverRuns) {
    const Route routes[] = {
        {"an include through a symbolic link and up again",
         [](Armable& a) {
             fs::create_directories(a.repository.folder() / "elsewhere/inner");
             fs::create_directory_symlink(a.repository.folder() / "elsewhere/inner", a.git("lnk"));
             a.repository.git({"config", "include.path", "lnk/../evil.cfg"});
         },
         [](Armable& a, bool on) {
             const fs::path target = a.repository.folder() / "elsewhere/evil.cfg";
             on ? writeFile(target, a.driver) : void(fs::remove(target));
         }},
        {"HEAD a symbolic link into packed refs, switched to a branch with a conditional include",
         [](Armable& a) {
             a.repository.git({"config", "core.preferSymlinkRefs", "true"});
             a.repository.git({"branch", "evil"});
             a.repository.git({"symbolic-ref", "HEAD", "refs/heads/main"});
             a.repository.git({"pack-refs", "--all"});
             a.repository.git({"config", "includeIf.onbranch:evil.path", "evil.cfg"});
             writeFile(a.git("evil.cfg"), a.driver);
         },
         [](Armable& a, bool on) {
             a.repository.git({"symbolic-ref", "HEAD", on ? "refs/heads/evil" : "refs/heads/main"});
         }},
        {"HEAD through a symbolic ref that is pointed at another branch",
         [](Armable& a) {
             a.repository.git({"branch", "evil"});
             a.repository.git({"symbolic-ref", "refs/heads/alias", "refs/heads/main"});
             a.repository.git({"symbolic-ref", "HEAD", "refs/heads/alias"});
             a.repository.git({"config", "includeIf.onbranch:evil.path", "evil.cfg"});
             writeFile(a.git("evil.cfg"), a.driver);
         },
         [](Armable& a, bool on) {
             a.repository.git(
                 {"symbolic-ref", "refs/heads/alias", on ? "refs/heads/evil" : "refs/heads/main"});
         }},
        {"an include named through the process's own folder",
         [](Armable& a) {
             a.repository.git({"config", "include.path", "/proc/self/cwd/evil.cfg"});
         },
         [](Armable& a, bool on) {
             const fs::path target = a.repository.root() / "evil.cfg";
             on ? writeFile(target, a.driver) : void(fs::remove(target));
         }},
        {"an include through a symbolic link of the work tree",
         [](Armable& a) {
             // A link the repository itself can bring with a checkout.
             fs::create_directories(a.repository.folder() / "elsewhere/inner");
             fs::create_directory_symlink(a.repository.folder() / "elsewhere/inner",
                                          a.repository.root() / "sub");
             a.repository.git({"config", "include.path", "../sub/../evil.cfg"});
         },
         [](Armable& a, bool on) {
             const fs::path target = a.repository.folder() / "elsewhere/evil.cfg";
             on ? writeFile(target, a.driver) : void(fs::remove(target));
         }},
    };

    std::vector<std::unique_ptr<Armable>> settings;
    const auto home = std::make_unique<test::TemporaryDirectory>();
    const test::HomeForGit forGit(home->path());
    // Plain git with the runner's own options runs the driver once the route is armed.
    test::forEachCase(routes, [&](const Route& route) {
        auto& a = *settings.emplace_back(std::make_unique<Armable>());
        route.setUp(a);
        route.arm(a, true);
        a.dirty();
        a.repository.git(*GitRunner::commandLine({"status", "--porcelain=v2", "-z", "--branch"}), {}, false);
        EXPECT_TRUE(fs::exists(a.marker)) << "plain git did not run the driver: the route is not armed";
        fs::remove(a.marker);
        route.arm(a, false);
    });
    // Files written a moment ago prove nothing to a check of their times: let them age as a listing kept
    // between reads would need.
    std::this_thread::sleep_for(std::chrono::milliseconds(2300));

    const GitRunner runner{"/usr/bin/git", std::chrono::seconds(20), 4 << 20};
    std::size_t index = 0;
    test::forEachCase(routes, [&](const Route& route) {
        Armable& a = *settings[index++];
        const GitRepository git{a.repository.root(), runner};
        a.dirty();
        const auto first = git.status();
        ASSERT_TRUE(first.ok()) << first.error().description();
        route.arm(a, true);
        a.dirty();
        (void)git.status(); // switched off, or refused outright
        EXPECT_FALSE(fs::exists(a.marker));
    });
}

} // namespace
} // namespace ravlen
