#pragma once
// A discovered git work tree and the four read-only questions asked of it. Each query is one
// git run through the runner and blocks until it ends: call them off the user-interface thread.

#include "GitKit/GitModels.h"
#include "GitKit/GitRunner.h"

#include <filesystem>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace ravlen {

struct GitRepository {
    std::filesystem::path rootPath; // the work tree's top folder, as git reports it
    GitRunner runner;

    bool operator==(const GitRepository&) const = default;

    // The work tree that holds a file or folder.
    static Result<GitRepository, GitError> discover(const std::filesystem::path& location,
                                                    const GitRunner& runner, std::stop_token stop = {});

    Result<GitStatus, GitError> status(std::stop_token stop = {}) const;
    // Newest first; nothing for a limit below 1 or a repository without commits.
    Result<std::vector<GitCommit>, GitError> recentCommits(std::int64_t limit,
                                                           std::stop_token stop = {}) const;
    // The index against the head (staged) or the work tree against the index, of one path taken
    // literally when a path is given, cut at `maxBytes`.
    Result<GitDiff, GitError> diff(bool staged, const std::optional<std::string>& path, std::int64_t maxBytes,
                                   std::stop_token stop = {}) const;

    static constexpr std::int64_t largestLogCount = 10000;
    static constexpr const char* logFormat = "--format=%H%x1f%h%x1f%an%x1f%ae%x1f%aI%x1f%s%x1e";
};

} // namespace ravlen
