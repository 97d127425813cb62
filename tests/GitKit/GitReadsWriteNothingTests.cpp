// No git the runner starts writes the index or runs a hook, wherever the repository keeps its hooks, even
// where a file differs from the index only in its times (after `touch`, an editor that wrote the same
// bytes back, an archive unpacked): plain git refreshes such an entry under diff, writing the index and
// running the post-index-change hook.

#include "GitKit/GitRepository.h"
#include "common/GitTestRepository.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <functional>

namespace ravlen {
namespace {

namespace fs = std::filesystem;
using Strings = std::vector<std::string>;

void writeHookFile(const fs::path& file, const std::string& text,
                   fs::perms permissions = fs::perms::owner_read | fs::perms::owner_write) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::trunc | std::ios::binary) << text;
    fs::permissions(file, permissions);
}

// A hook that leaves the marker, in `folder`.
void placeHook(const fs::path& folder, const fs::path& marker) {
    writeHookFile(folder / "post-index-change", "#!/bin/sh\necho \"$0\" >> '" + marker.string() + "'\n",
                  fs::perms::owner_all);
}

// Everything that tells whether a file was written: its bytes, its node and its times.
struct FileState {
    std::string bytes;
    ino_t node = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;
    bool operator==(const FileState&) const = default;
};

FileState stateOf(const fs::path& file) {
    FileState state;
    std::ifstream in(file, std::ios::binary);
    state.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    struct stat info {};
    if (::stat(file.c_str(), &info) == 0) {
        state.node = info.st_ino;
        state.modified = info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec;
        state.changed = info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec;
    }
    return state;
}

// Where the queries start, and the index git keeps for that work tree.
struct HookedWorkTree {
    fs::path start;
    fs::path index;
};

struct HookPlace {
    std::string name;
    std::function<HookedWorkTree(const test::GitTestRepository&, const fs::path& marker)> arm;
};

TEST(GitReadsWriteNothing, NoQueryRunsAHookOrWritesTheIndexOfAStatOnlyChange) {
    using Repo = test::GitTestRepository;
    const auto inRoot = [](const Repo& r) { return HookedWorkTree{r.root(), r.root() / ".git/index"}; };
    const HookPlace places[] = {
        {"the hooks folder",
         [&](const Repo& r, const fs::path& marker) {
             placeHook(r.root() / ".git/hooks", marker);
             return inRoot(r);
         }},
        {"core.hooksPath in the repository's configuration",
         [&](const Repo& r, const fs::path& marker) {
             placeHook(r.folder() / "own hooks", marker);
             r.git({"config", "core.hooksPath", (r.folder() / "own hooks").string()});
             return inRoot(r);
         }},
        {"core.hooksPath through an include",
         [&](const Repo& r, const fs::path& marker) {
             placeHook(r.root() / "tracked-hooks", marker);
             writeHookFile(r.root() / ".git/more.cfg",
                           "[core]\n\thooksPath = " + (r.root() / "tracked-hooks").string() + "\n");
             r.git({"config", "include.path", "more.cfg"});
             return inRoot(r);
         }},
        {"a linked work tree",
         [&](const Repo& r, const fs::path& marker) {
             r.git({"worktree", "add", "-q", (r.folder() / "linked").string()});
             placeHook(r.root() / ".git/hooks", marker);
             return HookedWorkTree{r.folder() / "linked", r.root() / ".git/worktrees/linked/index"};
         }},
    };
    const Strings queries[] = {
        {"status", "--porcelain=v2", "-z", "--branch"},
        {"diff", "--no-color"},
        {"diff", "--no-color", "--", ":(literal)a.txt"},
        {"diff", "--no-color", "--cached"},
        {"diff", "--no-color", "HEAD"},
        {"log", "-n", "5", GitRepository::logFormat},
        {"show", "--no-color", "HEAD"},
        {"rev-parse", "--show-toplevel"},
        {"branch", "--list"},
        {"worktree", "list", "--porcelain", "-z"},
        {"remote", "-v"},
        {"remote", "get-url", "origin"},
    };
    for (const HookPlace& place : places) {
        SCOPED_TRACE(place.name);
        test::GitTestRepository repository;
        repository.write("a.txt", "same\n");
        repository.write("b.txt", "same\n");
        repository.commit("two files");
        repository.git({"remote", "add", "origin", (repository.folder() / "elsewhere.git").string()});
        const fs::path marker = repository.folder() / "hook-ran";
        const HookedWorkTree armed = place.arm(repository, marker);
        int step = 0;
        // Only the times change: git must read the file to see its bytes are the same.
        const auto touchBoth = [&] {
            const auto when = fs::file_time_type::clock::now() - std::chrono::hours(++step);
            for (const char* name : {"a.txt", "b.txt"})
                fs::last_write_time(armed.start / name, when);
        };

        touchBoth();
        repository.git({"--no-optional-locks", "diff", "--no-color"}, armed.start);
        ASSERT_TRUE(fs::exists(marker)) << "plain git ran no hook";
        fs::remove(marker);

        const test::HomeForGit home(repository.folder().path());
        const GitRunner runner{"/usr/bin/git", std::chrono::seconds(20), 4 << 20};
        for (const Strings& query : queries) {
            std::string shown;
            for (const std::string& argument : query)
                shown += argument + " ";
            SCOPED_TRACE(shown);
            touchBoth();
            const FileState before = stateOf(armed.index);
            auto output = runner.run(query, armed.start);
            ASSERT_TRUE(output.ok()) << output.error().description();
            EXPECT_FALSE(fs::remove(marker)) << "a hook ran";
            EXPECT_TRUE(stateOf(armed.index) == before) << "the index was written";
        }
    }
}

} // namespace
} // namespace ravlen
