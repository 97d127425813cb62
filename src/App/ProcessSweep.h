#pragma once
// Quitting ends the programs of the panes, also those that ignore the hang-up: after the grace, every
// process still in a terminal session the panes started is killed with its process group.

#include <sys/types.h>

#include <functional>
#include <vector>

namespace ravlen::ProcessSweep {

// The processes whose session is one of `sessionLeaders` (a pane's shell leads its terminal's session).
std::vector<pid_t> members(const std::vector<pid_t>& sessionLeaders);
// The children of `parent` that lead a session of their own: the programs it started on terminals.
std::vector<pid_t> childSessionLeaders(pid_t parent);
// Ended but not yet collected by its parent.
bool isZombie(pid_t process);
// Whether any of `processes` still runs (a zombie has ended).
bool anyAlive(const std::vector<pid_t>& processes);
// SIGKILL to each process's group and to the process.
void kill(const std::vector<pid_t>& processes);
// SIGKILL to what is left of the panes' programs: the sessions' members now and the `programs` seen
// in them before the hang-up (one that left its session still goes).
void killRemaining(const std::vector<pid_t>& sessionLeaders, const std::vector<pid_t>& programs);

// How long the programs have to end after their hang-up before they are killed.
inline constexpr int hangUpGraceMilliseconds = 1500;
// SIGHUP to each leader's process group and to the leader, as a terminal's hang-up reaches a shell.
void hangUp(const std::vector<pid_t>& sessionLeaders);
// After the hang-up: waits up to the grace while any of `programs` (the sessions' members seen before
// it) runs, calling `pause` between looks, then kills what is left. A program that left its session
// before the hang-up is not among them and is not touched, as in any terminal.
void endAfterGrace(const std::vector<pid_t>& sessionLeaders, const std::vector<pid_t>& programs,
                   const std::function<void()>& pause);

} // namespace ravlen::ProcessSweep
