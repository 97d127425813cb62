// Every way we know for a folder to hand git a configuration that starts a program under status,
// diff or log. Each repository is armed so that plain git with the runner's own options runs its
// program; through the runner the program must never run, and the query either succeeds with the
// program switched off or is refused because the configuration could not be checked.

#include "GitKit/GitRepository.h"
#include "common/GitTestRepository.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace ravlen {
namespace {

namespace fs = std::filesystem;

void appendTo(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::app | std::ios::binary) << text;
}

// Same length as the committed "original\n" and an older time stamp: only hashing the file, which
// runs a clean filter, tells git it changed.
void changeKeepingSize(const fs::path& file, const std::string& content) {
    static int step = 0;
    std::ofstream(file, std::ios::trunc | std::ios::binary) << content;
    fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::hours(++step));
}

enum class Outcome {
    switchedOff, // git runs, the program does not
    refused,     // git does not run at all
    failsAlone,  // git runs and fails where it would have needed the program
};

// Where the queries start and the work tree whose data.txt they see change.
struct Armed {
    fs::path workTree;
    std::optional<fs::path> start; // the work tree unless given
};

struct BypassForm {
    std::string name;
    // Arms the repository with `program`, a shell command that leaves the marker.
    std::function<Armed(const test::GitTestRepository&, const std::string& program)> arm;
    Outcome outcome;
    bool armedUnderPlainGit = true; // false where the key is one plain git never uses
};

// A repository's git folder moved to `target`, with a .git file naming it by `line`.
fs::path movedGitFolder(const test::GitTestRepository& repository, const fs::path& target,
                        const std::string& line) {
    fs::rename(repository.root() / ".git", target);
    appendTo(repository.root() / ".git", line + "\n");
    return target;
}

std::string filterDriver(const std::string& program) {
    return "[filter \"evil\"]\n\tclean = " + program + "; cat\n\tsmudge = " + program + "; cat\n";
}

// Arms a fresh repository with `form`, shows that plain git runs its program, then runs every
// query through the runner.
void expectNoProgramRuns(const BypassForm& form) {
    test::GitTestRepository repository;
    const fs::path marker = repository.folder() / "program-ran";
    const std::string program = "touch '" + marker.string() + "'";
    repository.write(".gitattributes", "* filter=evil diff=evil\n");
    repository.write("data.txt", "original\n");
    repository.commit("tracked data");
    const Armed armed = form.arm(repository, program);
    const fs::path start = armed.start.value_or(armed.workTree);
    const fs::path data = armed.workTree / "data.txt";

    changeKeepingSize(data, "modified\n");
    if (form.armedUnderPlainGit) {
        repository.git(*GitRunner::commandLine({"status", "--porcelain=v2", "-z", "--branch"}), start, false);
        repository.git(*GitRunner::commandLine({"diff", "--no-color"}), start, false);
        ASSERT_TRUE(fs::exists(marker)) << "plain git did not run the repository's program";
        fs::remove(marker);
    }
    changeKeepingSize(data, "changed!\n");

    const test::HomeForGit home(repository.folder().path());
    const GitRunner runner{"/usr/bin/git", std::chrono::seconds(20), 4 << 20};
    const auto discovered = GitRepository::discover(start, runner);
    const GitRepository git{start, runner};
    const auto status = git.status();
    const auto diff = git.diff(false, std::nullopt, 1 << 20);
    const auto log = git.recentCommits(5);
    EXPECT_FALSE(fs::exists(marker));
    if (form.outcome == Outcome::refused) {
        for (const auto* error :
             {discovered.ok() ? nullptr : &discovered.error(), status.ok() ? nullptr : &status.error(),
              diff.ok() ? nullptr : &diff.error(), log.ok() ? nullptr : &log.error()}) {
            ASSERT_NE(error, nullptr) << "a query ran";
            EXPECT_EQ(error->kind, GitError::Kind::configurationUnchecked) << error->description();
        }
    } else if (form.outcome == Outcome::switchedOff) {
        ASSERT_TRUE(discovered.ok()) << discovered.error().description();
        ASSERT_TRUE(status.ok()) << status.error().description();
        EXPECT_EQ(status->unstaged().size(), 1u);
        ASSERT_TRUE(diff.ok()) << diff.error().description();
        EXPECT_NE(diff->text.find("+changed!"), std::string::npos);
        ASSERT_TRUE(log.ok()) << log.error().description();
    }
}

TEST(GitConfigBypass, NoFormOfRepositoryConfigurationStartsAProgram) {
    using Repo = test::GitTestRepository;
    const BypassForm forms[] = {
        // git keeps every byte after "gitdir: " up to the line end; a mirror that trims the path
        // reads another folder. The listing comes from the folder git itself picked.
        {"gitdir with a trailing blank",
         [](const Repo& r, const std::string& p) {
             const auto store =
                 movedGitFolder(r, r.folder() / "store ", "gitdir: " + (r.folder() / "store ").string());
             appendTo(store / "config", filterDriver(p));
             return Armed{r.root()};
         },
         Outcome::switchedOff},
        {"gitdir with a leading blank",
         [](const Repo& r, const std::string& p) {
             const auto store = movedGitFolder(r, r.root() / " store", "gitdir:  store");
             appendTo(store / "config", filterDriver(p));
             return Armed{r.root()};
         },
         Outcome::switchedOff},
        {"gitdir with a trailing tab",
         [](const Repo& r, const std::string& p) {
             const auto store = movedGitFolder(r, r.folder() / "store\t", "gitdir: ../store\t");
             appendTo(store / "config", filterDriver(p));
             return Armed{r.root()};
         },
         Outcome::switchedOff},
        {"relative gitdir",
         [](const Repo& r, const std::string& p) {
             appendTo(movedGitFolder(r, r.folder() / "store", "gitdir: ../store") / "config",
                      filterDriver(p));
             return Armed{r.root()};
         },
         Outcome::switchedOff},
        {"absolute gitdir, asked from a subfolder",
         [](const Repo& r, const std::string& p) {
             const auto store =
                 movedGitFolder(r, r.folder() / "store", "gitdir: " + (r.folder() / "store").string());
             appendTo(store / "config", filterDriver(p));
             fs::create_directories(r.root() / "sub");
             return Armed{r.root(), r.root() / "sub"};
         },
         Outcome::switchedOff},
        {"linked work tree",
         [](const Repo& r, const std::string& p) {
             r.git({"worktree", "add", "-q", (r.folder() / "linked").string()});
             appendTo(r.root() / ".git/config", filterDriver(p));
             return Armed{r.folder() / "linked"};
         },
         Outcome::switchedOff},
        {"linked work tree's own configuration",
         [](const Repo& r, const std::string& p) {
             r.git({"worktree", "add", "-q", (r.folder() / "linked").string()});
             r.git({"config", "extensions.worktreeConfig", "true"});
             appendTo(r.root() / ".git/worktrees/linked/config.worktree", filterDriver(p));
             return Armed{r.folder() / "linked"};
         },
         Outcome::switchedOff},
        // The common folder of a linked work tree named with a trailing blank: its config is
        // read through the commondir file, whose blanks git keeps.
        {"commondir with a trailing blank",
         [](const Repo& r, const std::string& p) {
             const fs::path linked = r.folder() / "linked";
             r.git({"worktree", "add", "-q", linked.string()});
             const fs::path common = r.folder() / "common ";
             fs::copy(r.root() / ".git", common, fs::copy_options::recursive);
             appendTo(common / "config", filterDriver(p));
             const fs::path own = r.root() / ".git/worktrees/linked";
             std::ofstream(own / "commondir", std::ios::trunc) << common.string() << "\n";
             return Armed{linked};
         },
         Outcome::switchedOff},
        {"includeIf on the git folder",
         [](const Repo& r, const std::string& p) {
             appendTo(r.root() / ".git/config",
                      "[includeIf \"gitdir:" + r.root().string() + "/\"]\n\tpath = ../settings/evil.cfg\n");
             appendTo(r.root() / "settings/evil.cfg", filterDriver(p));
             return Armed{r.root()};
         },
         Outcome::switchedOff},
        {"includeIf on the branch",
         [](const Repo& r, const std::string& p) {
             appendTo(r.root() / ".git/config", "[includeIf \"onbranch:ma*\"]\n\tpath = evil.cfg\n");
             appendTo(r.root() / ".git/evil.cfg", filterDriver(p));
             return Armed{r.root()};
         },
         Outcome::switchedOff},
        // /proc/self is git's own process for git and ours for anything we read: a file named
        // through it is refused, whatever it holds.
        {"include through /proc/self",
         [](const Repo& r, const std::string& p) {
             appendTo(r.root() / ".git/config", "[include]\n\tpath = /proc/self/cwd/.git/evil.cfg\n");
             appendTo(r.root() / ".git/evil.cfg", filterDriver(p));
             return Armed{r.root()};
         },
         Outcome::refused},
        {"include through /dev/fd",
         [](const Repo& r, const std::string& p) {
             appendTo(r.root() / ".git/config", "[include]\n\tpath = /dev/fd/../cwd/.git/evil.cfg\n");
             appendTo(r.root() / ".git/evil.cfg", filterDriver(p));
             return Armed{r.root()};
         },
         Outcome::refused},
        {"config a symbolic link into /proc/self",
         [](const Repo& r, const std::string& p) {
             const fs::path config = r.root() / ".git/config";
             fs::rename(config, r.root() / ".git/real.cfg");
             appendTo(r.root() / ".git/real.cfg", filterDriver(p));
             fs::create_symlink("/proc/self/cwd/.git/real.cfg", config);
             return Armed{r.root()};
         },
         Outcome::refused},
        // A plain symbolic link reads the same file in every process: it is followed, not refused.
        {"config a symbolic link to a file of the work tree",
         [](const Repo& r, const std::string& p) {
             const fs::path config = r.root() / ".git/config";
             fs::rename(config, r.root() / "real.cfg");
             appendTo(r.root() / "real.cfg", filterDriver(p));
             fs::create_symlink("../real.cfg", config);
             return Armed{r.root()};
         },
         Outcome::switchedOff},
        {"the user's own configuration includes a file of the repository",
         [](const Repo& r, const std::string& p) {
             appendTo(r.folder() / ".gitconfig",
                      "[include]\n\tpath = " + (r.root() / "evil.cfg").string() + "\n");
             appendTo(r.root() / "evil.cfg", filterDriver(p));
             return Armed{r.root()};
         },
         Outcome::switchedOff},
        {"the user's own configuration includes one conditionally",
         [](const Repo& r, const std::string& p) {
             appendTo(r.folder() / ".config/git/config",
                      "[includeIf \"gitdir/i:" + r.root().string() +
                          "/\"]\n\tpath = " + (r.root() / "evil.cfg").string() + "\n");
             appendTo(r.root() / "evil.cfg", filterDriver(p));
             return Armed{r.root()};
         },
         Outcome::switchedOff},
        // "%(prefix)" is where git itself is installed: a mirror would have to know it, git does.
        {"include from git's installation prefix",
         [](const Repo& r, const std::string& p) {
             appendTo(r.root() / ".git/config",
                      "[include]\n\tpath = %(prefix)/.." + (r.root() / "evil.cfg").string() + "\n");
             appendTo(r.root() / "evil.cfg", filterDriver(p));
             return Armed{r.root()};
         },
         Outcome::switchedOff},
        {"long-running filter process",
         [](const Repo& r, const std::string& p) {
             appendTo(r.root() / ".git/config", "[filter \"evil\"]\n\tprocess = " + p + "\n\trequired\n");
             return Armed{r.root()};
         },
         Outcome::switchedOff},
        {"file system monitor",
         [](const Repo& r, const std::string& p) {
             appendTo(r.root() / ".git/config", "[core]\n\tfsmonitor = " + p + "\n");
             return Armed{r.root()};
         },
         Outcome::switchedOff, false}, // the runner's own options already switch it off for plain git
        {"external diff",
         [](const Repo& r, const std::string& p) {
             appendTo(r.root() / ".git/config", "[diff]\n\texternal = " + p + "\n");
             return Armed{r.root()};
         },
         Outcome::switchedOff, false},
        {"text conversion named by .gitattributes",
         [](const Repo& r, const std::string& p) {
             appendTo(r.root() / ".git/config", "[diff \"evil\"]\n\ttextconv = " + p + "; cat\n");
             return Armed{r.root()};
         },
         Outcome::switchedOff, false},
        // A partial clone fetches an object it lacks from its promisor remote, under diff too, and
        // the fetch starts the remote's upload-pack program. No transport is allowed, so the diff
        // fails instead.
        {"partial clone fetching a missing object",
         [](const Repo& r, const std::string& p) {
             const std::string blob = r.git({"rev-parse", "HEAD:data.txt"}).substr(0, 40);
             fs::remove(r.root() / ".git/objects" / blob.substr(0, 2) / blob.substr(2));
             appendTo(
                 r.root() / ".git/config",
                 "[extensions]\n\tpartialClone = origin\n[remote \"origin\"]\n\turl = " + r.root().string() +
                     "\n\tpromisor = true\n\tuploadpack = " + p + "; git-upload-pack\n");
             r.git({"config", "core.repositoryFormatVersion", "1"});
             return Armed{r.root()};
         },
         Outcome::failsAlone},
        // Hooks named in the configuration run beside the hooks folder's from git 2.54 on, on the index
        // write that a diff of a file whose times alone changed makes; older git ignores them.
        {"hook defined in the configuration",
         [](const Repo& r, const std::string& p) {
             appendTo(r.root() / ".git/config",
                      "[hook \"evil\"]\n\tcommand = " + p + "\n\tevent = post-index-change\n");
             return Armed{r.root()};
         },
         Outcome::switchedOff, false},
        // A key that names a program and that no rule knows is refused rather than guessed at.
        {"unknown key naming a program",
         [](const Repo& r, const std::string& p) {
             appendTo(r.root() / ".git/config", "[status \"x\"]\n\tnewCommand = " + p + "\n");
             return Armed{r.root()};
         },
         Outcome::refused, false},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        expectNoProgramRuns(form);
    }
}

} // namespace
} // namespace ravlen
