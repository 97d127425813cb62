#pragma once
// Quitting ends the programs of the panes, also those that ignore the hang-up: after the grace, every
// process still in a terminal session the panes started is killed with its process group.

#include <sys/types.h>

#include <vector>

namespace ravlen::ProcessSweep {

// The processes whose session is one of `sessionLeaders` (a pane's shell leads its terminal's session).
std::vector<pid_t> members(const std::vector<pid_t>& sessionLeaders);
// Ended but not yet collected by its parent.
bool isZombie(pid_t process);
// SIGKILL to each process's group and to the process.
void kill(const std::vector<pid_t>& processes);

} // namespace ravlen::ProcessSweep
