/*
 * Finds processes by session through ProcessProbe and signals them. The sequence at quitting is to
 * note members() while the programs still run, call hangUp(), then endAfterGrace() with that list.
 * Nothing is remembered between calls, so the caller carries both lists.
 */
#include "App/ProcessSweep.h"

#include "PTYProcess/ProcessProbe.h"

#include <algorithm>
#include <chrono>
#include <csignal>

namespace ravlen::ProcessSweep {

std::vector<pid_t> members(const std::vector<pid_t>& sessionLeaders) {
    std::vector<pid_t> found;
    for (pid_t pid : ProcessProbe::allProcesses()) {
        const auto fields = ProcessProbe::stat(pid);
        // A process can end between the listing and this look, in which case it has no fields and
        // is passed over.
        if (fields &&
            std::find(sessionLeaders.begin(), sessionLeaders.end(), fields->session) != sessionLeaders.end())
            found.push_back(pid);
    }
    return found;
}

std::vector<pid_t> childSessionLeaders(pid_t parent) {
    std::vector<pid_t> found;
    for (pid_t pid : ProcessProbe::allProcesses()) {
        const auto fields = ProcessProbe::stat(pid);
        if (fields && fields->parent == parent && fields->session == pid)
            found.push_back(pid);
    }
    return found;
}

bool isZombie(pid_t process) {
    const auto fields = ProcessProbe::stat(process);
    return fields && fields->state == 'Z';
}

bool anyAlive(const std::vector<pid_t>& processes) {
    // Signal 0 delivers nothing and only tests whether the process can be signalled.
    return std::any_of(processes.begin(), processes.end(),
                       [](pid_t pid) { return ::kill(pid, 0) == 0 && !isZombie(pid); });
}

void kill(const std::vector<pid_t>& processes) {
    for (pid_t process : processes) {
        // To kill(), 0 means the caller's own group and -1 every process it may signal, and 1 is
        // init, so none of these may get through. The group below is held to the same bound before
        // it is negated.
        if (process <= 1)
            continue;
        if (const auto fields = ProcessProbe::stat(process); fields && fields->processGroup > 1)
            ::kill(-fields->processGroup, SIGKILL);
        ::kill(process, SIGKILL);
    }
}

void killRemaining(const std::vector<pid_t>& sessionLeaders, const std::vector<pid_t>& programs) {
    kill(members(sessionLeaders));
    kill(programs);
}

void hangUp(const std::vector<pid_t>& sessionLeaders) {
    for (pid_t leader : sessionLeaders) {
        if (leader <= 1)
            continue;
        ::kill(-leader, SIGHUP);
        ::kill(leader, SIGHUP);
    }
}

void endAfterGrace(const std::vector<pid_t>& sessionLeaders, const std::vector<pid_t>& programs,
                   const std::function<void()>& pause) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(hangUpGraceMilliseconds);
    // Ends early once the noted programs are gone; the final kill runs either way.
    while (std::chrono::steady_clock::now() < deadline && anyAlive(programs))
        pause();
    killRemaining(sessionLeaders, programs);
}

} // namespace ravlen::ProcessSweep
