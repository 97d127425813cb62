#pragma once
// The two ways a repository's status is printed: the head alone, and the status bar's one-line summary.

#include "GitKit/GitModels.h"

#include <string>

namespace ravlen::GitStatusText {

// The branch name, or "detached @ " and the head commit's first seven characters, or "detached".
std::string branchLabel(const GitStatus& status);
// The branch label, then " ↑" ahead, " ↓" behind and " ●" the number of entries, each only when above zero.
std::string summary(const GitStatus& status);

} // namespace ravlen::GitStatusText
