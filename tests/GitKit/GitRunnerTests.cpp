/*
 * Checks how GitRunner starts git, limits it and turns its outcome into a result, mostly with
 * shell scripts standing in for git, so that output, exit status and timing are under the test's
 * control. The fixture writes such a script into a temporary folder and hands back a runner for
 * it; GitRepository is then called on top, so the arguments it sends and the way it parses answers
 * are seen as well. Before a command the runner asks git to list its configuration, so a script
 * must answer that first, and several tests script the listing itself. The tests of configuration
 * keys use the real git with a home folder of their own. A marker file written by a script is the
 * evidence that a command ran.
 */
#include "GitKit/GitRepository.h"
#include "GitKit/GitRunner.h"
#include "common/CaseTable.h"
#include "common/GitTestRepository.h"
#include "common/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace ravlen {
namespace {

using namespace std::chrono_literals;
using Strings = std::vector<std::string>;

// A stand-in for git that reports how it was started: its arguments, a separator, then its
// environment, all NUL-terminated.
constexpr const char* reportingGit =
    "#!/bin/sh\nprintf '%s\\0' \"$@\"\nprintf -- '--env--\\0'\nexec /usr/bin/env -0\n";

struct Report {
    Strings arguments;
    std::map<std::string, std::string> environment;
};

// Walks the NUL-terminated items and switches from arguments to environment at the separator. Text
// after the last NUL is dropped, so output that was cut loses its unfinished item.
Report readReport(const std::string& output) {
    Report report;
    bool inEnvironment = false;
    std::size_t start = 0;
    for (std::size_t end; (end = output.find('\0', start)) != std::string::npos; start = end + 1) {
        const std::string item = output.substr(start, end - start);
        // Tested only while still among the arguments, so a later item with the same text would be
        // taken as environment.
        if (!inEnvironment && item == "--env--") {
            inEnvironment = true;
        } else if (inEnvironment) {
            // Splits at the first equals sign, so A=b=c gives the name A and the value b=c.
            const auto equals = item.find('=');
            report.environment[item.substr(0, equals)] = item.substr(equals + 1);
        } else {
            report.arguments.push_back(item);
        }
    }
    return report;
}

class GitRunnerWithFakeGit : public ::testing::Test {
protected:
    // The stand-in answers the runner's configuration listing with no entries before `script` runs.
    GitRunner runnerFor(std::string script, double timeout = 10.0, std::int64_t cap = 4 << 20) {
        // The position just after the #! line, which has to stay first for the script to start.
        // Each script passed in must therefore begin with such a line.
        const auto firstLine = script.find('\n') + 1;
        // Joining the arguments with a blank at both ends lets the pattern match config --list as
        // whole words wherever it stands. Exiting with 0 and no output means a configuration
        // without entries, so the check passes and the script's own part is kept for the command
        // under test.
        script.insert(firstLine, "case \" $* \" in *\" config --list \"*) exit 0 ;; esac\n");
        // The file name is the same on every call, so a second call within a test replaces the
        // script behind a runner made earlier.
        const auto path = folder_.write("git", script, 0755);
        return GitRunner{path.string(), std::chrono::duration<double>(timeout), cap};
    }
    // The folder is created on demand and kept apart from the script and the markers, which lie
    // one level up.
    std::filesystem::path work() const {
        std::filesystem::create_directories(folder_ / "work");
        return folder_ / "work";
    }
    test::TemporaryDirectory folder_;
};

TEST_F(GitRunnerWithFakeGit, StartsGitWithTheExactVectorAndOnlyTheFixedEnvironment) {
    const std::map<std::string, std::string> copied{{"PATH", "/usr/bin:/bin"}, {"HOME", "/home/ada"},
                                                    {"USER", "ada"},           {"LOGNAME", "ada"},
                                                    {"TMPDIR", "/tmp/ada"},    {"DEVELOPER_DIR", "/dev/x"}};
    auto changed = copied;
    // The runner must not pass these on: GIT_DIR would point git at another repository, LC_ALL has
    // to be replaced by the runner's own value, and the last stands for any unrelated variable.
    changed.insert({{"LC_ALL", "fr_FR.UTF-8"}, {"GIT_DIR", "/elsewhere"}, {"RAVLEN_SECRET_TOKEN", "x"}});
    // Holds nullopt for a variable that was not set, so that it is unset again afterwards and not
    // left behind as an empty string.
    std::map<std::string, std::optional<std::string>> saved;
    for (const auto& [name, value] : changed) {
        const char* old = std::getenv(name.c_str());
        saved[name] = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    const auto runner = runnerFor(reportingGit);
    auto output = runner.run({"diff", "--no-color", "--cached"}, work());
    // Restored before the first ASSERT, which leaves the test on failure and would otherwise leave
    // the changed environment to the tests that follow in this process.
    for (const auto& [name, value] : saved) {
        if (value) {
            ::setenv(name.c_str(), value->c_str(), 1);
        } else {
            ::unsetenv(name.c_str());
        }
    }
    ASSERT_TRUE(output.ok()) << output.error().description();
    const auto report = readReport(output->standardOutput);
    EXPECT_EQ(report.arguments, *GitRunner::commandLine({"diff", "--no-color", "--cached"}));

    // The full set is the copied variables plus the fixed ones. Comparing whole maps makes an
    // extra variable fail the test just as a missing one does.
    auto expected = copied;
    expected.insert({{"GIT_TERMINAL_PROMPT", "0"},
                     {"GIT_OPTIONAL_LOCKS", "0"},
                     {"GIT_PAGER", "cat"},
                     {"LC_ALL", "C"},
                     {"GIT_ALLOW_PROTOCOL", ""},
                     {"GIT_NO_LAZY_FETCH", "1"}});
    auto seen = report.environment;
    seen.erase("PWD"); // the shell of the stand-in adds its own
    EXPECT_EQ(seen, expected);
}

TEST_F(GitRunnerWithFakeGit, RefusedVectorsRunNothing) {
    // The fixture's script answers the configuration listing before it reaches touch, so the
    // marker appears only if some other command is started.
    const auto marker = folder_ / "ran";
    const auto runner = runnerFor("#!/bin/sh\ntouch '" + marker.string() + "'\n");
    // A command that is not allowed, a global option placed before an allowed command, and no
    // command at all: each is refused by its arguments alone.
    for (const Strings& arguments : {Strings{"push"}, Strings{"-C", "x", "status"}, Strings{}}) {
        auto output = runner.run(arguments, work());
        ASSERT_FALSE(output.ok());
        EXPECT_EQ(output.error().kind, GitError::Kind::commandNotAllowed);
    }
    // A start that does not exist gets the same error as a folder outside any repository, and git
    // is not run to find out.
    auto discovered = GitRepository::discover(folder_ / "no-such-place", runner);
    ASSERT_FALSE(discovered.ok());
    EXPECT_EQ(discovered.error(), GitError::notARepository((folder_ / "no-such-place").string()));
    const GitRepository repository{work(), runner};
    // A count of zero or less asks for nothing, so the answer is an empty list and not an error.
    EXPECT_TRUE(repository.recentCommits(0)->empty());
    EXPECT_TRUE(repository.recentCommits(-5)->empty());
    auto badPath = repository.diff(false, std::string(), 100);
    ASSERT_FALSE(badPath.ok());
    EXPECT_EQ(badPath.error(), GitError::invalidArgument("empty or malformed path"));
    // The explicit length keeps the NUL inside the string; built from the literal alone it would
    // end after "a" and be an ordinary path.
    EXPECT_FALSE(repository.diff(true, std::string("a\0b", 3), 100).ok());
    // Checked last, so it covers every call above, those of GitRepository included.
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST_F(GitRunnerWithFakeGit, QueriesSendTheirFixedVectors) {
    const GitRepository repository{work(), runnerFor(reportingGit)};
    // Drops the arguments the runner puts before every command, leaving what the query itself
    // chose. The report must hold at least that many arguments, or the range would be invalid.
    const auto tail = [](const Report& report) {
        return Strings(report.arguments.begin() + static_cast<long>(GitRunner::globalArguments.size()),
                       report.arguments.end());
    };
    auto diff = repository.diff(true, std::string(":odd *[x]"), 1 << 20);
    ASSERT_TRUE(diff.ok());
    EXPECT_EQ(tail(readReport(diff->text)),
              (Strings{"diff", "--no-ext-diff", "--no-textconv", "--ignore-submodules=dirty", "--no-color",
                       "--cached", "--", ":(literal):odd *[x]"}));
    auto unstaged = repository.diff(false, std::nullopt, 1 << 20);
    EXPECT_EQ(tail(readReport(unstaged->text)),
              (Strings{"diff", "--no-ext-diff", "--no-textconv", "--ignore-submodules=dirty", "--no-color"}));
}

TEST_F(GitRunnerWithFakeGit, LogCountIsCappedAtTenThousand) {
    // recentCommits parses the output, so the arguments cannot travel back that way; the script
    // writes them to this file, one per line, and prints nothing.
    const auto record = folder_ / "argv";
    const GitRepository repository{
        work(), runnerFor("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + record.string() + "'\n")};
    ASSERT_TRUE(repository.recentCommits(50000).ok());
    std::ifstream in(record);
    Strings lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // Guards the step back of six from the end below, which would leave the vector if fewer lines
    // were written.
    ASSERT_GE(lines.size(), 6u);
    // Only the tail is compared, since the runner's global arguments come first. The requested
    // 50000 arrives as 10000.
    EXPECT_EQ(Strings(lines.end() - 6, lines.end()),
              (Strings{"log", "--no-ext-diff", "--no-textconv", "-n", "10000", GitRepository::logFormat}));
}

TEST_F(GitRunnerWithFakeGit, ParsesLogRecordsAndSkipsBrokenOnes) {
    // Records as git prints them: fields split by U+001F, each record ended by U+001E and a line break.
    const auto record = [](Strings fields) {
        std::string text;
        // The separator goes before every field but the first, so six fields are joined by five
        // separators.
        for (std::size_t index = 0; index < fields.size(); ++index)
            text += (index ? "\x1f" : "") + fields[index];
        return text;
    };
    // Two of the six records survive. The first keeps its trailing blank, and the second keeps the
    // separator within its subject. h3 has no date, h4 a date with fractional seconds, h5 three
    // fields instead of six, and h6 lacks the closing U+001E, as the last record does when output
    // is cut, so its subject may be incomplete.
    const std::string output =
        record({"h1", "s1", "Ada", "a@x", "2024-05-02T12:30:00+02:00", "trailing blank "}) + "\x1e\n" +
        record({"h2", "s2", "Ada", "a@x", "2024-05-01T10:30:00Z", "unit\x1fseparator"}) + "\x1e\n" +
        record({"h3", "s3", "Ada", "a@x", "", "empty date"}) + "\x1e\n" +
        record({"h4", "s4", "Ada", "a@x", "2024-05-01T10:30:00.5Z", "fractional"}) + "\x1e\n" +
        record({"h5", "s5", "too few fields"}) + "\x1e\n" +
        record({"h6", "s6", "Ada", "a@x", "2024-05-01T10:30:00Z", "cut at the ca"});
    const auto data = folder_.write("log-output", output);
    const GitRepository repository{work(), runnerFor("#!/bin/sh\ncat '" + data.string() + "'\n")};
    auto commits = repository.recentCommits(10);
    ASSERT_TRUE(commits.ok()) << commits.error().description();
    ASSERT_EQ(commits->size(), 2u);
    EXPECT_EQ((*commits)[0], (GitCommit{"h1", "s1", "Ada", "a@x", *parseIso8601("2024-05-02T10:30:00Z"),
                                        "trailing blank "}));
    EXPECT_EQ((*commits)[1].subject, "unit\x1f"
                                     "separator");
    // 12:30 at +02:00 is 10:30 UTC on 2 May, exactly 24 hours after the second commit's 10:30 UTC
    // on 1 May.
    EXPECT_EQ((*commits)[1].date, (*commits)[0].date - std::chrono::hours(24));
}

TEST_F(GitRunnerWithFakeGit, MapsOutcomesToResults) {
    struct Case {
        std::string name;
        std::string script;
        double timeout;
        std::int64_t cap;
        // No error means the run must succeed and return exactly cap bytes, so a successful row
        // has to print at least that much.
        std::optional<GitError> error;
        bool truncated = false;
    };
    // The failure row shows that the message comes from the error output, trimmed, and not from
    // "out". In the cut row 5000 bytes meet a cap of 1000, and the result is a success whatever
    // the script would exit with later. The third row goes past its cap only in its TERM handler,
    // after the time limit, and the timeout must win. It sleeps in the background and waits
    // because a shell runs a trap at once during wait, but not until a foreground command has
    // ended.
    const Case cases[] = {
        {"failure", "#!/bin/sh\necho out\nprintf '  fatal: bad thing\\n\\n' >&2\nexit 128\n", 10, 1000,
         GitError::commandFailed(128, "fatal: bad thing")},
        {"cut", "#!/bin/sh\nhead -c 5000 /dev/zero\nsleep 5\nexit 3\n", 10, 1000, std::nullopt, true},
        {"cut and timed out", "#!/bin/sh\ntrap 'head -c 5000 /dev/zero; exit 0' TERM\nsleep 5 &\nwait\n", 0.2,
         100, GitError::timedOut(0.2)},
        {"timed out", "#!/bin/sh\nexec sleep 5\n", 0.2, 100, GitError::timedOut(0.2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto output = runnerFor(c.script, c.timeout, c.cap).run({"status"}, work());
        if (c.error) {
            ASSERT_FALSE(output.ok());
            EXPECT_EQ(output.error(), *c.error);
        } else {
            ASSERT_TRUE(output.ok()) << output.error().description();
            EXPECT_EQ(output->truncated, c.truncated);
            EXPECT_EQ(output->standardOutput.size(), static_cast<std::size_t>(c.cap));
        }
    }
    // With no program at the path the run fails at the start, and the reason is the system's own
    // text for a missing file.
    auto missing = GitRunner{(folder_ / "no-git").string(), 10s, 100}.run({"status"}, work());
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), GitError::launchFailed("No such file or directory"));
}

TEST_F(GitRunnerWithFakeGit, DiscoveryNeedsAnAbsoluteAnswer) {
    for (const char* answer : {"", "\n", "relative/path\n"}) {
        SCOPED_TRACE(answer);
        const auto runner = runnerFor(std::string("#!/bin/sh\nprintf '") + answer + "'\n");
        auto found = GitRepository::discover(work(), runner);
        ASSERT_FALSE(found.ok());
        EXPECT_EQ(found.error(), GitError::notARepository(work().string()));
    }
    // Line breaks around the path are removed, the carriage return included, so the root is
    // /some/top.
    auto found = GitRepository::discover(work(), runnerFor("#!/bin/sh\nprintf '\\n/some/top\\r\\n'\n"));
    ASSERT_TRUE(found.ok());
    EXPECT_EQ(found->rootPath, std::filesystem::path("/some/top"));
}

// The command runs only after git has listed its configuration and the listing was read whole:
// whatever else happens to the listing, git is not run and the error says why.
TEST_F(GitRunnerWithFakeGit, AListingThatFailsOrCannotBeReadRunsNoCommand) {
    const auto marker = folder_ / "command-ran";
    struct Case {
        std::string name;
        std::string listing; // shell commands answering the listing
        std::string reason;
    };
    const auto userConfig = folder_.write("gitconfig", "[x \"y\"]\n\tcommand = touch z\n");
    // Prints five million x characters, tr having turned each zero byte into an x.
    const std::string tooLong = "head -c 5000000 /dev/zero | tr '\\0' x";
    const Case cases[] = {
        {"failure", "echo 'fatal: bad config line 3 in file .git/config' >&2; exit 128",
         "git's configuration listing failed: fatal: bad config line 3 in file .git/config"},
        {"time limit", "exec sleep 5", "git's configuration listing timed out"},
        {"past the cap", tooLong, "git's configuration listing is too large to check"},
        {"unreadable", "printf 'local\\0file:.git/config\\0core.bare'",
         "git's configuration listing could not be read"},
        {"a file in /proc", "printf 'local\\0file:/proc/self/environ\\0a.b\\0'",
         "the repository's file /proc/self/environ is read through a path that differs for each process"},
        {"a program", "printf 'global\\0file:" + userConfig.string() + "\\0x.y.command\\ntouch z\\0'",
         "your file " + userConfig.string() + " sets x.y.command, which starts a program"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written without runnerFor, whose inserted line would answer the listing before the row's
        // own commands could. The script has three arms: the listing, the list of keys git knows,
        // and anything else, which leaves the marker.
        const auto path =
            folder_.write("git",
                          "#!/bin/sh\ncase \" $* \" in *\" config --list \"*) " + c.listing +
                              " ;; *\" help --config \"*) echo 'x.<name>.command' ;; *) touch '" +
                              marker.string() + "' ;; esac\n",
                          0755);
        // One second ends the time limit row long before its sleep of five does.
        const GitRunner runner{path.string(), std::chrono::duration<double>(1.0), 1000};
        auto output = runner.run({"status"}, work());
        ASSERT_FALSE(output.ok());
        EXPECT_EQ(output.error(), GitError::configurationUnchecked(c.reason));
        // The marker is never removed, so a command run in one row also fails the rows after it.
        EXPECT_FALSE(std::filesystem::exists(marker));
    }
}

TEST_F(GitRunnerWithFakeGit, CancellationKillsGit) {
    std::stop_source source;
    // Optional because there is no result until the worker stores one. It is read only after join,
    // which orders the worker's write before the reads here.
    std::optional<Result<GitOutput, GitError>> output;
    // The script sleeps 30 s under a limit of 60 s, so neither ends the run early. If the stop
    // were ignored, sleep would finish with status 0 and the run would count as a success, failing
    // the test.
    const auto runner = runnerFor("#!/bin/sh\nexec sleep 30\n", 60);
    std::thread worker([&] { output = runner.run({"status"}, work(), std::nullopt, source.get_token()); });
    // Gives the worker time to get git going, so that the stop meets a running process.
    std::this_thread::sleep_for(100ms);
    source.request_stop();
    worker.join();
    ASSERT_TRUE(output.has_value());
    ASSERT_FALSE(output->ok());
    EXPECT_EQ(output->error(), GitError::cancelled());
}

// Helpers of other tools keep their settings in the user's own git files; git itself never reads them. With
// the real git: such keys in the user's files leave the panel's queries on, in the repository's files they
// are refused, and the refusal says whose file it is.
TEST(GitRunner, KeysOfOtherToolsInYourOwnFilesLeaveGitOn) {
    // Both keys name a program to run, but in sections that belong to other tools.
    const std::string keys =
        "[cinnabar]\n\thelper = /usr/bin/false\n[annex]\n\tfreezecontent-command = false\n";
    const test::GitTestRepository repository;
    const auto home = repository.folder() / "home";
    const GitRunner runner{"/usr/bin/git", 20s, 1 << 20};
    struct Case {
        std::string name;
        std::filesystem::path file;
        std::string refusal; // empty: git runs
    };
    // The repository's own file last: the others are taken away after their row.
    const Case cases[] = {
        {"your own file", home / ".gitconfig", ""},
        {"your own file where XDG keeps it", home / ".config/git/config", ""},
        {"the repository's file", repository.root() / ".git/config",
         "the repository's file .git/config sets cinnabar.helper, which starts a program"},
    };
    // Declared outside the loop so that it lasts through all rows; git then looks for the user's
    // files under this home.
    const test::HomeForGit forGit(home);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::create_directories(c.file.parent_path());
        // Appends, because the repository's config already holds the settings git wrote when it
        // was created.
        std::ofstream(c.file, std::ios::app) << keys;
        const auto status = GitRepository{repository.root(), runner}.status();
        if (c.refusal.empty()) {
            EXPECT_TRUE(status.ok()) << status.error().description();
        } else {
            ASSERT_FALSE(status.ok());
            // The file sets two such keys, and the message names the first.
            EXPECT_EQ(status.error(), GitError::configurationUnchecked(c.refusal));
        }
        if (c.refusal.empty())
            std::filesystem::remove(c.file);
    }
}

// What git knows is asked of the git about to run, not remembered: a git updated in place that now reads a
// section must see a program key there refused, though the git before it let the key be.
TEST(GitRunner, TheSectionsGitKnowsAreAskedOfTheGitThatRuns) {
    const test::GitTestRepository repository;
    const auto home = repository.folder() / "home";
    std::filesystem::create_directories(home);
    std::ofstream(home / ".gitconfig") << "[cinnabar]\n\thelper = /usr/bin/false\n";
    // A git whose list of keys is a file the test rewrites, as an update would; it is git for all else.
    const auto help = repository.folder() / "help.txt";
    // Looks through the arguments for --config, the option with which the runner asks for the
    // known keys, and prints the help file in answer. Otherwise exec hands the unchanged arguments
    // to the real git.
    const auto git = repository.folder() / "git";
    std::ofstream(git) << "#!/bin/sh\nfor a in \"$@\"; do [ \"$a\" = --config ] && exec cat '"
                       << help.string() << "'; done\nexec /usr/bin/git \"$@\"\n";
    // The stream above was a temporary, so the script is written out and closed by now, before
    // anything runs it.
    std::filesystem::permissions(git, std::filesystem::perms::owner_all);
    const GitRunner runner{git, 20s, 1 << 20};
    const test::HomeForGit forGit(home);
    // No cinnabar key is listed yet, so the helper in the user's file is let be.
    std::ofstream(help) << "core.editor\nfilter.<driver>.clean\n";
    const auto before = GitRepository{repository.root(), runner}.status();
    EXPECT_TRUE(before.ok()) << before.error().description();
    // The one change between the two queries. Runner, program path and configuration stay the
    // same, so an answer kept from the first query would let the second pass.
    std::ofstream(help, std::ios::app) << "cinnabar.helper\n";
    const auto after = GitRepository{repository.root(), runner}.status();
    ASSERT_FALSE(after.ok());
    // The message is searched in two parts because the path of the user's file stands between
    // them.
    EXPECT_NE(after.error().description().find("your file"), std::string::npos)
        << after.error().description();
    EXPECT_NE(after.error().description().find("sets cinnabar.helper"), std::string::npos)
        << after.error().description();
}

// A folder is outside every work tree only when git says so; any other failure of the discovery is told as
// git tells it.
TEST_F(GitRunnerWithFakeGit, DiscoverySaysNotARepositoryOnlyWhenGitDoes) {
    struct Case {
        std::string stderrText;
        std::optional<GitError> error; // none: not a repository
    };
    // Every row exits with 128, so the wording alone decides. The first three say there is no work
    // tree here; ownership and a bad HEAD are troubles of a repository that does exist, and the
    // user has to see them.
    const Case cases[] = {
        {"fatal: not a git repository (or any of the parent directories): .git", std::nullopt},
        {"fatal: not a git repository (or any parent up to mount point /m)\nStopping at filesystem boundary",
         std::nullopt},
        {"fatal: this operation must be run in a work tree", std::nullopt},
        {"fatal: detected dubious ownership in repository at /r",
         GitError::commandFailed(128, "fatal: detected dubious ownership in repository at /r")},
        {"fatal: bad object HEAD", GitError::commandFailed(128, "fatal: bad object HEAD")},
    };
    test::forEachCase(cases, [&](const Case& c) {
        // The text is placed between single quotes in the script, so a row must not contain one.
        // Passing it as an argument to %s keeps printf from reading it as a format.
        const auto runner = runnerFor("#!/bin/sh\nprintf '%s\\n' '" + c.stderrText + "' >&2\nexit 128\n");
        const auto found = GitRepository::discover(work(), runner);
        ASSERT_FALSE(found.ok());
        // A row without an error expects the folder the search began in to be named.
        EXPECT_EQ(found.error(), c.error.value_or(GitError::notARepository(work().string())));
    });
}

// git's error output is shown on one line: blanks and control characters one space each run, bounded.
TEST(GitError, GitsWordsAreShownAsPlainBoundedText) {
    struct Case {
        std::string input;
        std::string shown;
    };
    // Longer than the limit on shown text, so the rows using it are cut.
    const std::string longLine(1000, 'x');
    // In the third row the bell, DEL, blank and U+009B form one run and become a single space,
    // while the leading escape is trimmed away. In the last row é takes two bytes and leaves room
    // for the limit less 2 of x, so the limit counts bytes; the ellipsis comes on top of it.
    const Case cases[] = {
        {"  fatal: bad thing\n\n", "fatal: bad thing"},
        {"error: one\nfatal: two\r\n", "error: one fatal: two"},
        {"\x1b[31mred\x1b[0m\a\x7f \u009b2J", "[31mred [0m 2J"},
        {"bad \xff byte", "bad \uFFFD byte"},
        {"", ""},
        {longLine, std::string(GitError::shownErrorLength, 'x') + "\u2026"},
        {"\u00e9" + longLine, "\u00e9" + std::string(GitError::shownErrorLength - 2, 'x') + "\u2026"},
    };
    test::forEachCase(cases, [](const Case& c) { EXPECT_EQ(GitError::shownError(c.input), c.shown); });
    EXPECT_EQ(GitError::timedOut(10.0).description(), "git timed out after 10 s.");
    // Seconds are rounded to one decimal, so 0.25 reads 0.3, and a whole number such as 10.0 above
    // is shown without a decimal.
    EXPECT_EQ(GitError::timedOut(0.25).description(), "git timed out after 0.3 s.");
    // With no words from git the sentence ends after the status.
    EXPECT_EQ(GitError::commandFailed(1, "").description(), "git exited with status 1.");
}

} // namespace
} // namespace ravlen
