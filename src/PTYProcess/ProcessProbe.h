#pragma once
// Queries about a process by process id, read from /proc. Pure queries: no state, callable from any
// thread; a process that is gone or not visible to this user yields nothing.

#include "PTYProcess/ProcStat.h"
#include "PTYProcess/ProcessSnapshot.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace ravlen::ProcessProbe {

// The process's name, completed beyond the kernel's 15-byte cut where possible; invalid UTF-8 is
// replaced by U+FFFD.
std::optional<std::string> name(pid_t pid);

// The absolute path of its current directory.
std::optional<std::string> workingDirectory(pid_t pid);

// The fields of its /proc/<pid>/stat, also for a process that has ended but is not yet reaped.
std::optional<ProcStat::Fields> stat(pid_t pid);

// Every process on the system, as /proc lists them (a process may end while they are read).
std::vector<pid_t> allProcesses();

// Its resource figures; nothing for a process that has ended, even when not yet reaped.
std::optional<ProcessSnapshot> snapshot(pid_t pid);

// The pids in a process group, ascending, at most 512; empty for a group id of 0 or below.
std::vector<pid_t> members(pid_t processGroup);

inline constexpr std::size_t memberLimit = 512;

} // namespace ravlen::ProcessProbe
