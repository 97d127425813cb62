#pragma once
// Takes over children whose PTYProcess was released before they ended: keeps their pending kill
// and reaps them, all on one shared thread, so no zombie and no blocked thread per child is left.

#include "Support/UniqueFd.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <sys/types.h>

namespace ravlen::ProcessReaper {

using Clock = std::chrono::steady_clock;

// `pid` must be an unreaped child of this process; `pidfd` refers to it (may be invalid, then the
// child is polled). At `killDeadline`, unless the child has ended, SIGKILL goes to its process
// group and then to the child.
void adopt(pid_t pid, UniqueFd pidfd, std::optional<Clock::time_point> killDeadline);

// How many adopted children have not been reaped yet.
std::size_t pendingCount();

} // namespace ravlen::ProcessReaper
