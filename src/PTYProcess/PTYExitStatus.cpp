/*
 * Sorts a wait status into signal or exit code, testing for the signal first because WEXITSTATUS
 * has meaning only after a normal exit.
 */
#include "PTYProcess/PTYExitStatus.h"

#include <sys/wait.h>

namespace ravlen {

PTYExitStatus PTYExitStatus::fromWaitStatus(int waitStatus) {
    if (WIFSIGNALED(waitStatus)) {
        return signaled(WTERMSIG(waitStatus));
    }
    return exited(WEXITSTATUS(waitStatus));
}

} // namespace ravlen
