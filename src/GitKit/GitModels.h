#pragma once
// The records in which the read-only git client answers: status, commits and diffs.

#include "Support/CaseText.h"
#include "Support/Iso8601.h"
#include "Support/Json.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravlen {

struct GitHead {
    enum class Kind { branch, detached };
    Kind kind = Kind::detached;
    std::string branchName; // for a branch

    static GitHead branch(std::string name) { return {Kind::branch, std::move(name)}; }
    static GitHead detached() { return {}; }
    bool operator==(const GitHead&) const = default;
};

// git's one-letter change codes.
enum class GitChangeKind { modified, typeChanged, added, deleted, renamed, copied, unmerged };

// Read back, "." and every other letter give nothing.
template <> struct CaseNames<GitChangeKind> {
    static constexpr std::array<std::string_view, 7> names{"M", "T", "A", "D", "R", "C", "U"};
};

struct GitStatusEntry {
    enum class Kind { changed, untracked, conflicted };

    Kind kind = Kind::changed;
    // Relative to the work tree's top; the new path of a rename or copy. Both keep git's bytes, which
    // need not be UTF-8: they name the file to git again, and are made UTF-8 only to be shown.
    std::string path;
    std::optional<std::string> originalPath;
    std::optional<GitChangeKind> index;    // the staged change
    std::optional<GitChangeKind> worktree; // the change in the work tree against the index

    bool isStaged() const { return kind == Kind::changed && index.has_value(); }
    bool isUnstaged() const { return kind == Kind::changed && worktree.has_value(); }
    bool operator==(const GitStatusEntry&) const = default;
};

template <> struct CaseNames<GitStatusEntry::Kind> {
    static constexpr std::array<std::string_view, 3> names{"changed", "untracked", "conflicted"};
};

struct GitStatus {
    GitHead head;
    std::optional<std::string> headOID; // absent without commits
    std::optional<std::string> upstream;
    std::optional<std::int64_t> ahead;
    std::optional<std::int64_t> behind;
    std::vector<GitStatusEntry> entries; // in git's order
    bool isTruncated = false;            // the output was cut, so `entries` may be incomplete

    std::vector<GitStatusEntry> staged() const;
    std::vector<GitStatusEntry> unstaged() const;
    std::vector<GitStatusEntry> untracked() const;
    std::vector<GitStatusEntry> conflicted() const;
    bool isClean() const { return entries.empty() && !isTruncated; }
    bool operator==(const GitStatus&) const = default;

    // Reads `git status --porcelain=v2 -z --branch`; never fails, leaving out what it cannot read.
    static GitStatus parse(std::string_view porcelainV2, bool truncated);
};

struct GitCommit {
    std::string hash;
    std::string shortHash;
    std::string authorName;
    std::string authorEmail;
    SystemTime date;
    std::string subject;
    bool operator==(const GitCommit&) const = default;
};

struct GitDiff {
    std::string text; // without colour
    bool truncated = false;
    bool isEmpty() const { return text.empty(); }
    bool operator==(const GitDiff&) const = default;
};

// JSON text is UTF-8: a path that is not is written with its malformed bytes replaced.
json::Json toJson(const GitHead& head);
json::Json toJson(const GitStatusEntry& entry);
json::Json toJson(const GitStatus& status);
json::Json toJson(const GitCommit& commit);
json::Json toJson(const GitDiff& diff);
json::JsonResult<GitHead> gitHeadFromJson(const json::Json& value);
json::JsonResult<GitStatusEntry> gitStatusEntryFromJson(const json::Json& value);
json::JsonResult<GitStatus> gitStatusFromJson(const json::Json& value);
json::JsonResult<GitCommit> gitCommitFromJson(const json::Json& value);
json::JsonResult<GitDiff> gitDiffFromJson(const json::Json& value);

} // namespace ravlen
