#pragma once
// The single gate for every git invocation: a read-only allowlist, fixed global options that
// switch off writing, locking, prompting, paging, signing and external programs, a small fixed
// environment, and the bounded process runner underneath. Before each command git lists the
// configuration it will use in the same place, and what that listing could start is switched off
// or the command refused (GitConfigPolicy, GitConfigOrigins).

#include "GitKit/GitError.h"
#include "Support/Result.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravlen {

struct GitOutput {
    std::string standardOutput; // at most the cap
    std::string standardError;  // at most the cap, invalid UTF-8 replaced
    bool truncated = false;     // standard output was cut at the cap
    bool operator==(const GitOutput&) const = default;

    // Standard output with invalid UTF-8 replaced.
    std::string text() const;
};

struct GitRunner {
    std::string executable = "/usr/bin/git";
    std::chrono::duration<double> timeout{10.0};
    std::int64_t maxOutputBytes = 4 << 20;

    bool operator==(const GitRunner&) const = default;

    static constexpr std::array<std::string_view, 8> allowedSubcommands{
        "branch", "diff", "log", "remote", "rev-parse", "show", "status", "worktree"};
    // No hook runs: the repository's hooks folder and any core.hooksPath it sets give way to a folder
    // that holds nothing. A work tree diff would otherwise refresh the index of a file whose times
    // alone changed, writing the index despite --no-optional-locks and running the post-index-change
    // hook; without the refresh the diff reads the file and shows nothing for it all the same.
    static constexpr std::array<std::string_view, 20> globalArguments{"--no-optional-locks",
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
                                                                      "diff.autoRefreshIndex=false"};
    // An empty GIT_ALLOW_PROTOCOL allows no transport whatever the configuration says: a partial
    // clone would otherwise fetch a missing object under status or diff, starting the repository's
    // own upload-pack or ssh command. Newer git skips that fetch altogether with GIT_NO_LAZY_FETCH.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> environmentOverrides{
        {{"GIT_TERMINAL_PROMPT", "0"},
         {"GIT_OPTIONAL_LOCKS", "0"},
         {"GIT_PAGER", "cat"},
         {"LC_ALL", "C"},
         {"GIT_ALLOW_PROTOCOL", ""},
         {"GIT_NO_LAZY_FETCH", "1"}}};
    static constexpr std::array<std::string_view, 6> copiedEnvironment{"PATH",    "HOME",   "USER",
                                                                       "LOGNAME", "TMPDIR", "DEVELOPER_DIR"};

    // Runs `arguments` (starting with the subcommand) in `directory`. Blocks until git ends:
    // call it off the user-interface thread. A run cut at the cap is a success with `truncated`.
    // git first lists the configuration it will use there; where that lists a program git could
    // start and the runner cannot switch off, or a file it cannot rely on, git is not run and
    // the error is `configurationUnchecked`.
    Result<GitOutput, GitError> run(const std::vector<std::string>& arguments,
                                    const std::filesystem::path& directory,
                                    std::optional<std::int64_t> maxOutputBytes = std::nullopt,
                                    std::stop_token stop = {}) const;

    // The full vector after the program name, or the refusal.
    static Result<std::vector<std::string>, GitError> commandLine(const std::vector<std::string>& arguments);
    static Status<GitError> validate(const std::vector<std::string>& arguments);
};

} // namespace ravlen
