#pragma once
// Starts a program as the session leader of a new pseudo-terminal.

#include "PTYProcess/PTYError.h"
#include "PTYProcess/PTYLaunchConfiguration.h"
#include "Support/Result.h"
#include "Support/UniqueFd.h"

#include <string>
#include <sys/types.h>

namespace ravlen::ChildSpawner {

struct SpawnedChild {
    UniqueFd master; // non-blocking, close-on-exec
    pid_t pid = -1;
    std::string ttyName;
};

// Validates the configuration, opens the pseudo-terminal and starts the program (posix_spawn: no
// copy of this process's page tables, however large it has grown) with
// exactly the configured arguments and environment, every signal at its default action, none
// blocked and only descriptors 0 to 2 open. Returns once the program runs, or with the reason it
// could not (the failed child is reaped before returning).
Result<SpawnedChild, PTYError> spawn(const PTYLaunchConfiguration& configuration);

} // namespace ravlen::ChildSpawner
