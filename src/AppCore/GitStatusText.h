#pragma once
// The two ways a repository's status is printed: the head alone, and the status bar's one-line summary; and
// what the status bar says where git was not run.

#include "GitKit/GitModels.h"

#include <string>

namespace ravlen::GitStatusText {

// The status bar's git text for a directory whose repository configuration could not be checked.
inline constexpr const char* notRun = "git not run: configuration could not be checked";

// The branch name, or "detached @ " and the head commit's first seven characters, or "detached".
std::string branchLabel(const GitStatus& status);
// The branch label, then " ↑" ahead, " ↓" behind and " ●" the number of entries, each only when above zero.
std::string summary(const GitStatus& status);

} // namespace ravlen::GitStatusText
