/*
 * Pins down which argument vectors the runner lets through to git, how an accepted vector grows
 * into a full command line, and the exact wording of the errors. The allowlist test runs a table
 * through one helper that reduces validation to a single string. The second test checks that the
 * same refusals also stop a command line from being built. The tests share no state, so they can
 * run in any order.
 */
#include "GitKit/GitRunner.h"

#include <gtest/gtest.h>

namespace ravlen {
namespace {

using Strings = std::vector<std::string>;

// Folds both outcomes into one string, so a table row needs a single expected value: "accepted",
// or the error's bare text without the sentence that description() puts around it.
std::string verdict(const Strings& arguments) {
    auto checked = GitRunner::validate(arguments);
    if (checked)
        return "accepted";
    // Has to be EXPECT: a fatal ASSERT returns void and would not compile in a function that
    // returns a string. After a wrong kind the text is still returned and compared.
    EXPECT_EQ(checked.error().kind, GitError::Kind::commandNotAllowed);
    return checked.error().text;
}

TEST(GitAllowlist, AcceptsOnlyReadOnlyVectors) {
    struct Case {
        Strings arguments;
        std::string verdict; // "accepted" or the refusal's payload
    };
    // A refusal names the subcommand and what was wrong with it. Git accepts shortened long
    // options, so prefixes such as --out and --ext are refused like the full names, while the
    // complete option --text passes. After "--" an argument is a path or pattern, so "--output" is
    // accepted there. The NUL row passes the length 3 because the string would otherwise end at
    // "a". A bare "worktree" is reported with a trailing blank.
    const Case cases[] = {
        {{}, "no subcommand"},
        {{"status", std::string("a\0b", 3)}, "NUL byte in argument"},
        {{"-C", "x", "status"}, "global option -C"},
        {{"--git-dir=x", "status"}, "global option --git-dir=x"},
        {{"push"}, "push"},
        {{"commit"}, "commit"},
        {{"checkout"}, "checkout"},
        {{"config"}, "config"},
        {{"Status"}, "Status"},
        {{"status", "--porcelain=v2", "-z", "--branch"}, "accepted"},
        {{"rev-parse", "--show-toplevel"}, "accepted"},
        {{"diff", "--output=/tmp/x"}, "diff --output=/tmp/x"},
        {{"diff", "--out=x"}, "diff --out=x"},
        {{"diff", "--o"}, "diff --o"},
        {{"diff", "--ext"}, "diff --ext"},
        {{"diff", "--textc"}, "diff --textc"},
        {{"diff", "--no-i"}, "diff --no-i"},
        {{"diff", "--output-indicator-new=x"}, "diff --output-indicator-new=x"},
        {{"log", "--show-sig"}, "log --show-sig"},
        {{"show", "--ext-diff"}, "show --ext-diff"},
        {{"diff", "--submodule=diff"}, "diff --submodule=diff"},
        {{"status", "--ignore-submodules=none"}, "status --ignore-submodules=none"},
        {{"diff", "--text"}, "accepted"},
        {{"diff", "-o"}, "accepted"},
        {{"log", "--stat"}, "accepted"},
        {{"diff", "--", "--output"}, "accepted"},
        {{"branch"}, "branch without a listing option"},
        {{"branch", "-v"}, "branch without a listing option"},
        {{"branch", "--list"}, "accepted"},
        {{"branch", "-a", "-vv"}, "accepted"},
        {{"branch", "--list", "feature/x"}, "accepted"},
        {{"branch", "-a", "feature/x"}, "branch pattern without --list"},
        {{"branch", "-d", "x"}, "branch -d"},
        {{"branch", "--list", "--", "-x"}, "accepted"},
        {{"branch", "--show-current", "--format=%(refname)", "--sort=-committerdate"}, "accepted"},
        {{"worktree", "list", "--porcelain", "-z"}, "accepted"},
        {{"worktree", "add", "x"}, "worktree add"},
        {{"worktree"}, "worktree "},
        {{"worktree", "list", "--expire"}, "worktree list --expire"},
        {{"remote"}, "accepted"},
        {{"remote", "-v"}, "accepted"},
        {{"remote", "--verbose"}, "accepted"},
        {{"remote", "get-url", "origin"}, "accepted"},
        {{"remote", "get-url", "--push", "--all", "origin"}, "accepted"},
        {{"remote", "-v", "show"}, "remote -v show"},
        {{"remote", "get-url"}, "remote get-url"},
        {{"remote", "get-url", "a", "b"}, "remote get-url a b"},
        {{"remote", "add", "x", "y"}, "remote add x y"},
    };
    for (const auto& c : cases) {
        // Brackets keep the argument boundaries visible: {"diff", "-o"} is traced as [diff][-o].
        // The empty vector leaves an empty trace.
        std::string shown;
        for (const auto& a : c.arguments)
            shown += "[" + a + "]";
        // Stays active until the end of the iteration, so it also labels a failure raised inside
        // verdict().
        SCOPED_TRACE(shown);
        EXPECT_EQ(verdict(c.arguments), c.verdict);
    }
}

// Git reads its global options only before the subcommand, so they must come first. The options
// fixed for a subcommand follow it directly, ahead of the caller's own.
TEST(GitAllowlist, CommandLinePutsTheFixedOptionsFirst) {
    auto line = GitRunner::commandLine({"diff", "--no-color", "--cached"});
    ASSERT_TRUE(line.ok());
    // Compares the whole vector, so adding, dropping or reordering a fixed option fails here. Each
    // -c and its setting are separate elements.
    EXPECT_EQ(*line, (Strings{"--no-optional-locks",
                              "--no-pager",
                              "-c",
                              "core.fsmonitor=false",
                              "-c",
                              "log.showSignature=false",
                              "-c",
                              "gpg.program=/usr/bin/false",
                              "-c",
                              "gpg.ssh.program=/usr/bin/false",
                              "-c",
                              "gpg.x509.program=/usr/bin/false",
                              "-c",
                              "diff.submodule=short",
                              "-c",
                              "status.submoduleSummary=false",
                              "-c",
                              "core.hooksPath=/dev/null",
                              "-c",
                              "diff.autoRefreshIndex=false",
                              "diff",
                              "--no-ext-diff",
                              "--no-textconv",
                              "--ignore-submodules=dirty",
                              "--no-color",
                              "--cached"}));
    auto status = GitRunner::commandLine({"status"});
    ASSERT_TRUE(status.ok());
    // Looks at the tail only, since the global options are covered above. Status gets the
    // submodule option but neither of the diff options.
    EXPECT_EQ(Strings(status->end() - 2, status->end()), (Strings{"status", "--ignore-submodules=dirty"}));
    auto log = GitRunner::commandLine({"log"});
    ASSERT_TRUE(log.ok());
    // Three elements from the end show that log is followed directly by the two diff options, with
    // no submodule option.
    EXPECT_EQ(Strings(log->end() - 3, log->end()), (Strings{"log", "--no-ext-diff", "--no-textconv"}));
    // Building a line validates too: a refused vector yields an error instead of a line.
    auto refused = GitRunner::commandLine({"push"});
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().description(), "Git command refused (read-only allowlist): push");
}

// The factories take only the variable part and description() supplies the sentence around it, so
// status 128 with "fatal: no" becomes "git exited with status 128: fatal: no".
TEST(GitError, DescribesItselfWithTheFixedSentences) {
    EXPECT_EQ(GitError::notARepository("/x").description(), "Not inside a git work tree: /x");
    EXPECT_EQ(GitError::commandFailed(128, "fatal: no").description(),
              "git exited with status 128: fatal: no");
    EXPECT_EQ(GitError::launchFailed("No such file or directory").description(),
              "git could not be launched: No such file or directory");
    EXPECT_EQ(GitError::invalidArgument("empty or malformed path").description(),
              "Invalid argument: empty or malformed path");
    EXPECT_EQ(GitError::timedOut().description(), "git timed out.");
}

} // namespace
} // namespace ravlen
