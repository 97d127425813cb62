#pragma once
// How the status bar's items share a width too small for all of them: short items keep their width and
// the longest give way first, each down to its minimum, so a long directory or host is shortened before
// "UTF-8" or the terminal size is.

#include <vector>

namespace ravlen::StatusBarFit {

// The width of each item: its natural width when all fit in `available`; otherwise every item wider than
// a common cap is cut to that cap (never below its minimum), with the largest cap that fits. When even
// the minimums do not fit, the minimums.
std::vector<int> widths(const std::vector<int>& natural, const std::vector<int>& minimum, int available);

} // namespace ravlen::StatusBarFit
