#pragma once
// The git panel's words, worked out from the git client's records without widgets.

#include "GitKit/GitModels.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace ravlen::GitPanelTexts {

inline constexpr const char* title = "Git Context";
inline constexpr const char* subtitle = "Read-only \u2014 Ravlen never modifies a repository";
inline constexpr const char* notARepository = "This directory is not inside a git repository.";
inline constexpr const char* noSession = "No session is focused.";
inline constexpr const char* workingTreeClean = "Working tree clean";
inline constexpr const char* recentCommits = "RECENT COMMITS";
inline constexpr const char* noTextualChanges = "(no textual changes)";
inline constexpr const char* diffTruncated = "Diff truncated.";

std::string remoteMessage(const std::string& host);
// What failed, each after git's error as GitError describes it: "The status could not be read: git timed out
// after 10 s.", and the same for the recent commits and a diff.
std::string statusFailed(const std::string& description);
std::string commitsFailed(const std::string& description);
std::string diffFailed(const std::string& description);
// "STAGED (3)": the title in upper case and the count of all the group's entries.
std::string groupHeading(const std::string& groupTitle, std::size_t count);
// "origin/main  ↑2 ↓0"; none without an upstream.
std::optional<std::string> upstreamLine(const GitStatus& status);
// A name from git on one line: made UTF-8, every line break shown as ⏎, a tab as ⇥ and any other control
// character as U+FFFD, rather than acted on.
std::string oneLine(std::string_view text);
// "Diff: a.txt" or "Staged: a.txt", the path made one line.
std::string diffTitle(const std::string& path, bool staged);
// "abc1234 · Ada · 2 hours ago", the date relative to `now` in `locale` (empty: the user's).
std::string commitDetail(const GitCommit& commit, SystemTime now, const std::string& locale = {});

} // namespace ravlen::GitPanelTexts
