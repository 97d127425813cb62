/*
 * Answers each query by reading /proc afresh, with no cache, and turns a failed open or read into
 * an empty result. stat is the base: snapshot adds the name and clock figures to it, and members
 * runs it on every pid that allProcesses lists. A query that reads several files sees them at
 * slightly different moments, so a process can vanish between two steps.
 */
#include "PTYProcess/ProcessProbe.h"

#include "PTYProcess/ProcStat.h"
#include "Support/UniqueFd.h"
#include "Support/Utf8.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <time.h>
#include <unistd.h>

namespace ravlen::ProcessProbe {
namespace {

std::string procPath(pid_t pid, const char* entry) {
    return "/proc/" + std::to_string(pid) + "/" + entry;
}

// /proc files are small; one bounded read each keeps a probe cheap.
std::optional<std::string> readProcFile(const std::string& path, std::size_t limit = 4096) {
    // Close-on-exec keeps the descriptor out of a program that another thread starts meanwhile.
    UniqueFd fd(open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        return std::nullopt;
    }
    std::string text(limit, '\0');
    std::size_t used = 0;
    // One read may return less than asked, so reading goes on until end of file or the limit. A
    // longer file is cut at the limit without an error.
    while (used < limit) {
        const ssize_t count = read(fd.get(), text.data() + used, limit - used);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            return std::nullopt;
        }
        if (count == 0) {
            break;
        }
        used += static_cast<std::size_t>(count);
    }
    text.resize(used);
    return text;
}

std::optional<std::string> readLink(const std::string& path) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(path.c_str(), target.data(), target.size());
    if (length <= 0) {
        return std::nullopt;
    }
    // readlink writes no terminator; its return value is the only mark of where the target ends.
    target.resize(static_cast<std::size_t>(length));
    return target;
}

// Wall-clock time of the boot, to which /proc's start times are relative.
std::chrono::system_clock::time_point bootTime() {
    timespec realtime{};
    timespec sinceBoot{};
    clock_gettime(CLOCK_REALTIME, &realtime);
    // CLOCK_BOOTTIME also counts time spent suspended, as the start times in /proc do. With a wall
    // clock of 1000 s and 400 s since boot, the boot was at 600 s.
    clock_gettime(CLOCK_BOOTTIME, &sinceBoot);
    const auto nanoseconds = [](const timespec& time) {
        return std::chrono::seconds(time.tv_sec) + std::chrono::nanoseconds(time.tv_nsec);
    };
    return std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(nanoseconds(realtime) -
                                                                        nanoseconds(sinceBoot)));
}

bool isPid(const char* name) {
    // Without this check an empty name would pass, as the loop would find nothing to reject.
    if (*name == '\0') {
        return false;
    }
    for (const char* character = name; *character != '\0'; ++character) {
        if (*character < '0' || *character > '9') {
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::string> name(pid_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    auto command = readProcFile(procPath(pid, "comm"), 64);
    if (!command) {
        return std::nullopt;
    }
    // The newline must go before the length test below: a cut name arrives as 16 bytes, not 15.
    if (!command->empty() && command->back() == '\n') {
        command->pop_back();
    }
    if (command->empty()) {
        return std::nullopt;
    }
    std::string full = *command;
    // The two further reads are made only for a name that may have been cut. An unreadable exe
    // link becomes "", which leaves argv[0] as the candidate.
    if (command->size() == ProcStat::commandLimit) {
        const std::string executable = readLink(procPath(pid, "exe")).value_or("");
        std::string arguments = readProcFile(procPath(pid, "cmdline")).value_or("");
        // Arguments are separated by NUL, so the text before the first one is argv[0].
        const std::string firstArgument = arguments.substr(0, arguments.find('\0'));
        full = ProcStat::completedName(*command, executable, firstArgument);
    }
    // Cleaned last, because the kernel's cut can split a multi-byte character and a replacement
    // made earlier would spoil the prefix comparison.
    return utf8::sanitized(full);
}

std::optional<std::string> workingDirectory(pid_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    return readLink(procPath(pid, "cwd"));
}

std::optional<ProcStat::Fields> stat(pid_t pid) {
    if (pid <= 0) {
        return std::nullopt;
    }
    const auto text = readProcFile(procPath(pid, "stat"));
    return text ? ProcStat::parse(*text) : std::nullopt;
}

std::vector<pid_t> allProcesses() {
    std::vector<pid_t> pids;
    // unique_ptr does not call closedir on a null pointer, so a failed opendir just gives an empty
    // list.
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc) {
        return pids;
    }
    while (const dirent* entry = readdir(proc.get())) {
        if (isPid(entry->d_name)) {
            pids.push_back(static_cast<pid_t>(std::strtol(entry->d_name, nullptr, 10)));
        }
    }
    return pids;
}

std::optional<ProcessSnapshot> snapshot(pid_t pid) {
    const auto fields = stat(pid);
    // Z is a zombie and X a dead process; stat still reports them, but they have no figures worth
    // showing.
    if (!fields || fields->state == 'Z' || fields->state == 'X') {
        return std::nullopt;
    }
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    const long pageSize = sysconf(_SC_PAGESIZE);
    ProcessSnapshot snapshot;
    snapshot.pid = pid;
    // The process may end after stat succeeded; the other figures are still returned then.
    snapshot.name = name(pid).value_or("?");
    snapshot.residentBytes =
        fields->residentPages * static_cast<std::uint64_t>(pageSize > 0 ? pageSize : 4096);
    snapshot.cpuSeconds = ProcStat::cpuSeconds(*fields, ticksPerSecond);
    snapshot.startDate = ProcStat::startDate(*fields, ticksPerSecond, bootTime());
    return snapshot;
}

std::vector<pid_t> members(pid_t processGroup) {
    std::vector<pid_t> pids;
    if (processGroup <= 0) {
        return pids;
    }
    for (pid_t pid : allProcesses()) {
        const auto fields = stat(pid);
        if (fields && fields->processGroup == processGroup) {
            pids.push_back(fields->pid);
        }
    }
    // Sorting comes before the cut so that the lowest pids are kept: of 600 members, the 512
    // smallest remain.
    std::sort(pids.begin(), pids.end());
    if (pids.size() > memberLimit) {
        pids.resize(memberLimit);
    }
    return pids;
}

} // namespace ravlen::ProcessProbe
