#include "PTYProcess/ChildSpawner.h"

#include "PTYProcess/TerminalAttributes.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <fcntl.h>
#include <pthread.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace ravlen::ChildSpawner {
namespace {

// Everything the child needs, prepared before the fork: after it, another thread may hold the
// allocator's lock, so the child may only make system calls.
struct ChildPlan {
    const char* executable = nullptr;
    std::vector<char*> argv;
    std::vector<char*> envp;
    const char* workingDirectory = nullptr;
    int slave = -1;
    int errorPipe = -1;
    long openMax = 1024;
};

[[noreturn]] void reportAndExit(int errorPipe, std::int32_t errorNumber) {
    ssize_t written;
    do {
        written = ::write(errorPipe, &errorNumber, sizeof errorNumber);
    } while (written < 0 && errno == EINTR);
    _exit(127);
}

// Runs in the forked child.
[[noreturn]] void becomeProgram(const ChildPlan& plan) {
    // What forkpty's login_tty does: a new session with the slave as its controlling terminal.
    if (setsid() < 0 || ioctl(plan.slave, TIOCSCTTY, 0) < 0) {
        reportAndExit(plan.errorPipe, errno);
    }
    for (int fd = 0; fd <= 2; ++fd) {
        if (plan.slave != fd && dup2(plan.slave, fd) < 0) {
            reportAndExit(plan.errorPipe, errno);
        }
        fcntl(fd, F_SETFD, 0);
    }

    // Ignored signals survive exec; a program must not start with SIGPIPE or SIGINT ignored because
    // this application ignores them.
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) {
        if (signal != SIGKILL && signal != SIGSTOP) {
            sigaction(signal, &defaultAction, nullptr); // glibc's reserved signals refuse harmlessly
        }
    }
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);

    // Close-on-exec rather than close, so the error pipe stays usable until execve succeeds.
    if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) < 0) {
        for (long fd = 3; fd < plan.openMax; ++fd) {
            fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
        }
    }

    if (plan.workingDirectory != nullptr && chdir(plan.workingDirectory) < 0) {
        reportAndExit(plan.errorPipe, errno);
    }
    execve(plan.executable, plan.argv.data(), plan.envp.data());
    reportAndExit(plan.errorPipe, errno);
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

// Reads the child's start report: four bytes hold the error number of a failed start; end of file
// means execve closed the pipe, so the program runs.
bool startFailed(int readEnd, std::int32_t& errorNumber) {
    std::size_t received = 0;
    auto* bytes = reinterpret_cast<char*>(&errorNumber);
    while (received < sizeof errorNumber) {
        const ssize_t count = ::read(readEnd, bytes + received, sizeof errorNumber - received);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            break;
        }
        received += static_cast<std::size_t>(count);
    }
    return received == sizeof errorNumber;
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
    ChildPlan plan;
    plan.executable = configuration.executable.c_str();
    for (std::string& argument : arguments) {
        plan.argv.push_back(argument.data());
    }
    plan.argv.push_back(nullptr);
    for (std::string& entry : environment) {
        plan.envp.push_back(entry.data());
    }
    plan.envp.push_back(nullptr);
    if (configuration.workingDirectory && !configuration.workingDirectory->empty()) {
        plan.workingDirectory = configuration.workingDirectory->c_str();
    }
    plan.openMax = sysconf(_SC_OPEN_MAX) > 0 ? sysconf(_SC_OPEN_MAX) : 1024;

    // Every descriptor is close-on-exec from birth, so a program another thread starts meanwhile
    // never inherits this terminal (it would keep the terminal open after our program ends).
    int pipeEnds[2] = {-1, -1};
    if (pipe2(pipeEnds, O_CLOEXEC) < 0) {
        return fail(PTYError::openptyFailed(errno));
    }
    UniqueFd errorRead(pipeEnds[0]);
    UniqueFd errorWrite(pipeEnds[1]);

    UniqueFd master;
    auto ttyName = openMaster(master);
    if (!ttyName) {
        return fail(PTYError::openptyFailed(ttyName.error()));
    }
    UniqueFd slave(open(ttyName->c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (!slave) {
        return fail(PTYError::openptyFailed(errno));
    }
    const termios attributes = TerminalAttributes::defaultTermios();
    const winsize size = TerminalAttributes::windowSize(configuration.columns, configuration.rows);
    if (tcsetattr(slave.get(), TCSANOW, &attributes) < 0 || ioctl(slave.get(), TIOCSWINSZ, &size) < 0) {
        return fail(PTYError::openptyFailed(errno));
    }
    plan.slave = slave.get();
    plan.errorPipe = errorWrite.get();

    // Blocked across the fork so none of this application's handlers can run in the child before
    // it resets them.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t pid = fork();
    if (pid == 0) {
        becomeProgram(plan);
    }
    const int forkError = errno;
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    slave.reset();
    errorWrite.reset();
    if (pid < 0) {
        return fail(PTYError::openptyFailed(forkError));
    }

    std::int32_t childError = 0;
    const bool failed = startFailed(errorRead.get(), childError);
    errorRead.reset();
    if (failed) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return fail(PTYError::spawnFailed(childError, configuration.executable));
    }

    const int flags = fcntl(master.get(), F_GETFL);
    fcntl(master.get(), F_SETFL, flags | O_NONBLOCK);
    return SpawnedChild{std::move(master), pid, std::move(*ttyName)};
}

} // namespace ravlen::ChildSpawner
