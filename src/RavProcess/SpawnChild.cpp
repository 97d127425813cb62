#include "RavProcess/SpawnChild.h"

#include "Support/PosixSpawn.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
// glibc 2.36 declares these without C linkage for C++ callers.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/wait.h>

extern char** environ;

namespace ravlen::detail {

Result<SpawnedChild, std::string>
spawnChild(const std::filesystem::path& executable, const std::vector<std::string>& arguments,
           const std::optional<std::map<std::string, std::string>>& environment,
           const std::optional<std::filesystem::path>& currentDirectory, int standardOutput,
           int standardError) {
    PosixSpawnSetup setup;
    auto* actions = &setup.actions;
    int status = posix_spawn_file_actions_addopen(actions, 0, "/dev/null", O_RDONLY, 0);
    if (status == 0)
        status = posix_spawn_file_actions_adddup2(actions, standardOutput, 1);
    if (status == 0)
        status = posix_spawn_file_actions_adddup2(actions, standardError, 2);
    if (status == 0 && currentDirectory) {
        status = posix_spawn_file_actions_addchdir_np(actions, currentDirectory->c_str());
    }
    // The application holds pseudo-terminal masters, sockets and pipes that a tool must never
    // keep open; close everything above the standard three whatever its close-on-exec flag.
    if (status == 0)
        status = posix_spawn_file_actions_addclosefrom_np(actions, 3);

    // A tool must start with default signal dispositions and nothing blocked, whatever the
    // application ignores (SIGPIPE) or blocks in the spawning thread.
    if (status == 0)
        status = setup.startWithDefaultSignals();
    if (status != 0) {
        return fail(std::string(std::strerror(status)));
    }

    // The child changes folder before it executes: a relative program path would otherwise name
    // a file inside that folder, which may be a repository someone else wrote.
    std::error_code ignored;
    const std::filesystem::path program =
        executable.is_absolute() ? executable : std::filesystem::absolute(executable, ignored);

    std::vector<std::string> argumentTexts;
    argumentTexts.reserve(arguments.size() + 1);
    argumentTexts.push_back(program.string());
    argumentTexts.insert(argumentTexts.end(), arguments.begin(), arguments.end());
    auto argv = nullTerminatedPointers(argumentTexts);

    std::vector<std::string> environmentTexts;
    std::vector<char*> envp;
    if (environment) {
        for (const auto& [name, value] : *environment) {
            environmentTexts.push_back(name + "=" + value);
        }
        envp = nullTerminatedPointers(environmentTexts);
    }

    pid_t pid = 0;
    // glibc reports a failed exec (and a failed chdir) through posix_spawn's own result.
    status = posix_spawn(&pid, program.c_str(), actions, &setup.attributes, argv.data(),
                         environment ? envp.data() : environ);
    if (status != 0) {
        return fail(std::string(std::strerror(status)));
    }

    UniqueFd pidfd(pidfd_open(pid, 0));
    if (!pidfd) {
        const int error = errno;
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
        }
        return fail(std::string(std::strerror(error)));
    }
    return SpawnedChild{pid, std::move(pidfd)};
}

} // namespace ravlen::detail
