// The runner lists git's configuration again only when something that decides it may have changed: a read
// of an unchanged repository starts git for the read alone, and every kind of change lists again, so a
// hostile configuration that arrives after a listing was reused is still refused. git is started through
// a stand-in that notes each start and runs the real git.

#include "GitKit/GitListingCache.h"
#include "GitKit/GitRunner.h"
#include "common/GitTestRepository.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

namespace ravlen {
namespace {

namespace fs = std::filesystem;
using gitconfig::GitListingCache;

// A key no policy knows that names a program: git is refused wherever it is listed.
const std::string hostileKey = "[status \"x\"]\n\tnewCommand = true\n";

void writeListingFile(const fs::path& file, const std::string& text, bool append = false) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | (append ? std::ios::app : std::ios::trunc)) << text;
}

// One repository with its own user folder and its own stand-in for git, which logs every start.
struct ListingSetting {
    test::GitTestRepository repository;
    fs::path home = repository.folder() / "home";
    fs::path wrapper = repository.folder() / "bin/git";
    fs::path log = repository.folder() / "starts.log";
    fs::path start = repository.root();

    ListingSetting() {
        fs::create_directories(home);
        writeWrapper("");
        repository.write("data.txt", "x\n");
        repository.commit("data");
    }

    // Replaces the stand-in with a new file, running `environment` before git.
    void writeWrapper(const std::string& environment) {
        const fs::path fresh = wrapper.string() + ".new";
        writeListingFile(fresh, "#!/bin/sh\nprintf '%s\\n' \"$*\" >> '" + log.string() + "'\n" + environment +
                                    "exec /usr/bin/git \"$@\"\n");
        fs::permissions(fresh, fs::perms::owner_all);
        fs::rename(fresh, wrapper);
    }

    struct Read {
        std::optional<GitError> error;
        int starts = 0;
        int listings = 0;
    };
    // One read through the runner, and the git starts it made.
    Read read() {
        fs::remove(log);
        const test::HomeForGit forGit(home);
        const GitRunner runner{wrapper.string(), std::chrono::seconds(20), 4 << 20};
        auto output = runner.run({"rev-parse", "--show-toplevel"}, start);
        Read result;
        if (!output)
            result.error = output.error();
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);) {
            ++result.starts;
            result.listings += line.find("config --list") != std::string::npos ? 1 : 0;
        }
        return result;
    }
};

// Every file the listings read was written well before they ran, so their signs prove them unchanged.
void letTheFilesSettle() {
    std::this_thread::sleep_for(GitListingCache::settling + std::chrono::milliseconds(300));
}

struct ListingChange {
    std::string name;
    std::function<void(ListingSetting&)> arm;    // before the first listing
    std::function<void(ListingSetting&)> change; // after a reuse: brings the hostileKey key
    bool reused = true;
};

TEST(GitListingCache, ReusesAListingUntilAnythingItDependsOnChanges) {
    const ListingChange changes[] = {
        {"a file it named", [](ListingSetting&) {},
         [](ListingSetting& s) { writeListingFile(s.repository.root() / ".git/config", hostileKey, true); }},
        {"an include target that was empty",
         [](ListingSetting& s) {
             writeListingFile(s.repository.root() / ".git/empty.cfg", "");
             s.repository.git({"config", "include.path", "empty.cfg"});
         },
         [](ListingSetting& s) { writeListingFile(s.repository.root() / ".git/empty.cfg", hostileKey); }},
        {"an include target that did not exist",
         [](ListingSetting& s) {
             s.repository.git({"config", "include.path", "../settings/later.cfg"});
         },
         [](ListingSetting& s) { writeListingFile(s.repository.root() / "settings/later.cfg", hostileKey); }},
        {"an include target in the user's folder",
         [](ListingSetting& s) {
             s.repository.git({"config", "include.path", "~/later.cfg"});
         },
         [](ListingSetting& s) { writeListingFile(s.home / "later.cfg", hostileKey); }},
        // A git of its own prefix reads the system file beside it; this stand-in names that file for
        // /usr/bin/git.
        {"the system file appearing",
         [](ListingSetting& s) {
             s.writeWrapper("GIT_CONFIG_SYSTEM='" + (s.repository.folder() / "etc/gitconfig").string() +
                            "'\nexport GIT_CONFIG_SYSTEM\n");
         },
         [](ListingSetting& s) { writeListingFile(s.repository.folder() / "etc/gitconfig", hostileKey); }},
        {"the user's own file appearing", [](ListingSetting&) {},
         [](ListingSetting& s) { writeListingFile(s.home / ".gitconfig", hostileKey); }},
        {"the user's file under .config appearing", [](ListingSetting&) {},
         [](ListingSetting& s) { writeListingFile(s.home / ".config/git/config", hostileKey); }},
        {"HEAD moving to a branch an include names",
         [](ListingSetting& s) {
             s.repository.git({"branch", "other"});
             s.repository.git({"config", "includeIf.onbranch:other.path", "other.cfg"});
             writeListingFile(s.repository.root() / ".git/other.cfg", hostileKey);
         },
         [](ListingSetting& s) {
             s.repository.git({"symbolic-ref", "HEAD", "refs/heads/other"});
         }},
        {"a repository made between the folder and the work tree",
         [](ListingSetting& s) {
             s.start = s.repository.root() / "sub/dir";
             fs::create_directories(s.start);
         },
         [](ListingSetting& s) {
             s.repository.git({"init", "-q"}, s.repository.root() / "sub");
             writeListingFile(s.repository.root() / "sub/.git/config", hostileKey, true);
         }},
        {"a .git file pointed at another repository",
         [](ListingSetting& s) {
             fs::rename(s.repository.root() / ".git", s.repository.folder() / "store");
             writeListingFile(s.repository.root() / ".git", "gitdir: ../store\n");
         },
         [](ListingSetting& s) {
             fs::copy(s.repository.folder() / "store", s.repository.folder() / "other",
                      fs::copy_options::recursive);
             writeListingFile(s.repository.folder() / "other/config", hostileKey, true);
             writeListingFile(s.repository.root() / ".git", "gitdir: ../other\n");
         }},
        {"a linked work tree's common folder moved",
         [](ListingSetting& s) {
             s.start = s.repository.folder() / "linked";
             s.repository.git({"worktree", "add", "-q", s.start.string()});
         },
         [](ListingSetting& s) {
             const fs::path common = s.repository.folder() / "common";
             fs::copy(s.repository.root() / ".git", common, fs::copy_options::recursive);
             writeListingFile(common / "config", hostileKey, true);
             writeListingFile(s.repository.root() / ".git/worktrees/linked/commondir",
                              common.string() + "\n");
         }},
        {"another git program", [](ListingSetting&) {},
         [](ListingSetting& s) {
             writeListingFile(s.repository.folder() / "elsewhere.cfg", hostileKey);
             s.writeWrapper("GIT_CONFIG_GLOBAL='" + (s.repository.folder() / "elsewhere.cfg").string() +
                            "'\nexport GIT_CONFIG_GLOBAL\n");
         }},
        {"another environment", [](ListingSetting&) {},
         [](ListingSetting& s) {
             s.home = s.repository.folder() / "other home";
             writeListingFile(s.home / ".gitconfig", hostileKey);
         }},
        // With a configuration per work tree on, git reads a file the listing may not name: nothing is kept.
        {"a per-work-tree configuration, none listed",
         [](ListingSetting& s) {
             s.repository.git({"config", "extensions.worktreeConfig", "true"});
         },
         [](ListingSetting& s) {
             writeListingFile(s.repository.root() / ".git/config.worktree", hostileKey);
         },
         false},
    };
    std::vector<std::unique_ptr<ListingSetting>> settings;
    for (const ListingChange& change : changes) {
        SCOPED_TRACE(change.name);
        settings.push_back(std::make_unique<ListingSetting>());
        change.arm(*settings.back());
        const ListingSetting::Read first = settings.back()->read();
        ASSERT_FALSE(first.error) << first.error->description();
        EXPECT_EQ(first.listings, 1);
        // Files written just now cannot prove a later write: the next read lists again.
        EXPECT_EQ(settings.back()->read().listings, 1);
    }
    letTheFilesSettle();
    // Each case on its own: a failure in one still lets the others run.
    const auto reuseThenChange = [](const ListingChange& change, ListingSetting& setting) {
        const ListingSetting::Read listed =
            setting.read(); // lists once more where the last listing was too early
        ASSERT_FALSE(listed.error) << listed.error->description();
        const ListingSetting::Read reused = setting.read();
        ASSERT_FALSE(reused.error) << reused.error->description();
        EXPECT_EQ(reused.listings, change.reused ? 0 : 1);
        EXPECT_EQ(reused.starts, change.reused ? 1 : 2);

        change.change(setting);
        const ListingSetting::Read changed = setting.read();
        EXPECT_EQ(changed.listings, 1);
        ASSERT_TRUE(changed.error) << "the hostile configuration was let through";
        EXPECT_EQ(changed.error->kind, GitError::Kind::configurationUnchecked)
            << changed.error->description();
    };
    for (std::size_t index = 0; index < std::size(changes); ++index) {
        SCOPED_TRACE(changes[index].name);
        reuseThenChange(changes[index], *settings[index]);
    }
}

// The cache is bounded, and reads from many threads at once share it.
TEST(GitListingCache, HoldsABoundedNumberOfListingsAndServesManyThreads) {
    ListingSetting setting;
    const std::size_t folders = GitListingCache::capacity + 8;
    for (std::size_t index = 0; index < folders; ++index)
        fs::create_directories(setting.repository.root() / ("f" + std::to_string(index)));
    letTheFilesSettle();
    const auto readIn = [&](std::size_t index) {
        setting.start = setting.repository.root() / ("f" + std::to_string(index));
        return setting.read();
    };
    for (std::size_t index = 0; index < folders; ++index)
        EXPECT_EQ(readIn(index).listings, 1);
    EXPECT_LE(GitListingCache::shared().size(), GitListingCache::capacity);
    EXPECT_EQ(readIn(folders - 1).listings, 0); // the newest are kept
    EXPECT_EQ(readIn(0).listings, 1);           // the oldest gave way

    const test::HomeForGit forGit(setting.home);
    const GitRunner runner{"/usr/bin/git", std::chrono::seconds(20), 4 << 20};
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int thread = 0; thread < 8; ++thread) {
        threads.emplace_back([&, thread] {
            for (int round = 0; round < 5; ++round) {
                const fs::path folder =
                    setting.repository.root() / ("f" + std::to_string((thread + round) % 4));
                if (!runner.run({"rev-parse", "--show-toplevel"}, folder))
                    ++failures;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
}

} // namespace
} // namespace ravlen
