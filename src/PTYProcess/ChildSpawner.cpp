#include "PTYProcess/ChildSpawner.h"

#include "PTYProcess/TerminalAttributes.h"
#include "Support/PosixSpawn.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace ravlen::ChildSpawner {
namespace {

// How the child becomes the program, carried out by the C library between its clone and execve.
// The child shares this process's memory until execve (no page tables are copied, however large the
// application has grown), so it runs only these steps and nothing of ours. Returns 0 or the error
// number of the step that could not be set.
int planChild(PosixSpawnSetup& setup, const std::string& ttyName, const char* workingDirectory) {
    // What forkpty's login_tty does: a new session, then the terminal opened without O_NOCTTY as its
    // first descriptor, which makes it the session's controlling terminal.
    for (const int error : {setup.startWithDefaultSignals(POSIX_SPAWN_SETSID),
                            posix_spawn_file_actions_addopen(&setup.actions, 0, ttyName.c_str(), O_RDWR, 0),
                            posix_spawn_file_actions_adddup2(&setup.actions, 0, 1),
                            posix_spawn_file_actions_adddup2(&setup.actions, 0, 2),
                            // Only 0 to 2 reach the program, whatever another thread opened.
                            posix_spawn_file_actions_addclosefrom_np(&setup.actions, 3)}) {
        if (error != 0)
            return error;
    }
    if (workingDirectory != nullptr)
        return posix_spawn_file_actions_addchdir_np(&setup.actions, workingDirectory);
    return 0;
}

Result<std::string, int> openMaster(UniqueFd& master) {
    master.reset(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!master) {
        return fail(errno);
    }
    if (grantpt(master.get()) < 0 || unlockpt(master.get()) < 0) {
        return fail(errno);
    }
    char name[128] = {};
    if (const int error = ptsname_r(master.get(), name, sizeof name); error != 0) {
        return fail(error);
    }
    return std::string(name);
}

} // namespace

Result<SpawnedChild, PTYError> spawn(const PTYLaunchConfiguration& configuration) {
    if (configuration.executable.empty() || configuration.executable.front() != '/') {
        return fail(PTYError::invalidConfiguration("executable must be an absolute path"));
    }
    if (configuration.arguments.empty()) {
        return fail(PTYError::invalidConfiguration("argv must contain at least argv[0]"));
    }

    std::vector<std::string> arguments = configuration.arguments;
    std::vector<std::string> environment;
    environment.reserve(configuration.environment.size());
    for (const auto& [name, value] : configuration.environment) {
        environment.push_back(name + "=" + value);
    }
    std::vector<char*> argv = nullTerminatedPointers(arguments);
    std::vector<char*> envp = nullTerminatedPointers(environment);
    const char* workingDirectory = nullptr;
    if (configuration.workingDirectory && !configuration.workingDirectory->empty()) {
        workingDirectory = configuration.workingDirectory->c_str();
    }

    // Every descriptor is close-on-exec from birth, so a program another thread starts meanwhile
    // never inherits this terminal (it would keep the terminal open after our program ends).
    UniqueFd master;
    auto ttyName = openMaster(master);
    if (!ttyName) {
        return fail(PTYError::openptyFailed(ttyName.error()));
    }
    // Held open until the program has its own, so the terminal is never without a slave meanwhile.
    UniqueFd slave(open(ttyName->c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!slave) {
        return fail(PTYError::openptyFailed(errno));
    }
    const termios attributes = TerminalAttributes::defaultTermios();
    const winsize size = TerminalAttributes::windowSize(configuration.columns, configuration.rows);
    if (tcsetattr(slave.get(), TCSANOW, &attributes) < 0 || ioctl(slave.get(), TIOCSWINSZ, &size) < 0) {
        return fail(PTYError::openptyFailed(errno));
    }

    PosixSpawnSetup setup;
    if (const int error = planChild(setup, *ttyName, workingDirectory); error != 0) {
        return fail(PTYError::openptyFailed(error));
    }
    // glibc reports a failed chdir or execve through posix_spawn's own result, the child reaped.
    pid_t pid = -1;
    if (const int error = posix_spawn(&pid, configuration.executable.c_str(), &setup.actions,
                                      &setup.attributes, argv.data(), envp.data());
        error != 0) {
        return fail(PTYError::spawnFailed(error, configuration.executable));
    }
    slave.reset();

    const int flags = fcntl(master.get(), F_GETFL);
    fcntl(master.get(), F_SETFL, flags | O_NONBLOCK);
    return SpawnedChild{std::move(master), pid, std::move(*ttyName)};
}

} // namespace ravlen::ChildSpawner
