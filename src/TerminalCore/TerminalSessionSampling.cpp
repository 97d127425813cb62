// One sample of a session's process: output counters, the foreground job, its name, the directory,
// memory and processor load, and the end of a job.

#include "PTYProcess/ProcessProbe.h"
#include "TerminalCore/TerminalSession.h"

#include <algorithm>
#include <vector>

namespace ravlen {
namespace {

// Two samples closer than this give no load: the processor-time figures move in clock ticks.
constexpr std::chrono::milliseconds minimumLoadInterval{200};
const std::string unknownName = "?";

// A group is named after its leader while the leader runs. A pipeline's leader is its first command,
// which often ends long before the rest (`seq 1 500 | less`): then the group is named after its first
// member still running. With none running, the leader's name as long as it can still be read.
std::optional<std::string> groupName(std::int32_t group, const std::vector<ProcessSnapshot>& running) {
    const bool leaderRuns =
        std::any_of(running.begin(), running.end(), [&](const ProcessSnapshot& p) { return p.pid == group; });
    if (!leaderRuns) {
        for (const ProcessSnapshot& member : running) {
            if (member.name != unknownName)
                return member.name;
        }
    }
    return ProcessProbe::name(group);
}

} // namespace

void TerminalSession::refreshProcessState() {
    const ActivityCounter::Reading reading = activity_->read();
    assign(totalOutputBytes_, reading.bytes, &TerminalSession::totalOutputBytesChanged);
    assign(lastOutputAt_, reading.last, &TerminalSession::lastOutputAtChanged);
    if (!process_ || !status_.isRunning())
        return;

    const std::int32_t pid = process_->pid();
    // The terminal's foreground group as the process's own /proc entry names it: asking the terminal
    // itself waits on the pseudo-terminal's I/O thread, two threads woken on every sample.
    std::optional<pid_t> group;
    if (const std::optional<ProcStat::Fields> leader = ProcessProbe::stat(pid);
        leader && leader->terminalForegroundGroup > 0)
        group = leader->terminalForegroundGroup;
    else
        group = process_->foregroundProcessGroup();
    const bool jobRuns = group && *group != pid;
    const Scheduler::WallTime now = scheduler_->now();
    const Scheduler::SteadyTime steadyNow = scheduler_->steadyNow();

    if (jobRuns != hasForegroundJob_) {
        // The name the job had while it ran: a sample taken after it ended but before the shell took
        // the terminal back finds no process to name.
        if (!jobRuns && runningJob_ && foregroundSince_) {
            const double seconds = std::chrono::duration<double>(steadyNow - foregroundSinceSteady_).count();
            emit foregroundJobEnded(runningJob_->name, seconds);
        }
        runningJob_.reset();
        assign(hasForegroundJob_, jobRuns, &TerminalSession::hasForegroundJobChanged);
        foregroundSinceSteady_ = steadyNow;
        assign(foregroundSince_, jobRuns ? std::optional<Time>(now) : std::nullopt,
               &TerminalSession::foregroundSinceChanged);
    }

    const std::int32_t sampledGroup = jobRuns ? *group : pid;
    std::vector<pid_t> members = jobRuns ? ProcessProbe::members(sampledGroup) : std::vector<pid_t>{pid};
    if (members.empty())
        members.push_back(sampledGroup);
    std::vector<ProcessSnapshot> running;
    for (pid_t member : members) {
        if (std::optional<ProcessSnapshot> snapshot = ProcessProbe::snapshot(member))
            running.push_back(std::move(*snapshot));
    }

    const std::optional<std::string> name = groupName(sampledGroup, running);
    // Another job took the terminal between two samples: what was kept of the earlier one is not this
    // job's name.
    if (runningJob_ && runningJob_->group != sampledGroup)
        runningJob_.reset();
    if (jobRuns && name)
        runningJob_ = RunningJob{sampledGroup, *name};
    assign(foregroundProcessName_, name, &TerminalSession::foregroundProcessNameChanged);

    if (!directoryWasReported_) {
        if (std::optional<std::string> directory = ProcessProbe::workingDirectory(pid))
            assign(workingDirectory_, std::move(directory), &TerminalSession::workingDirectoryChanged);
    }

    ProcessSnapshot summed;
    summed.pid = sampledGroup;
    summed.name = name.value_or(unknownName);
    for (const ProcessSnapshot& snapshot : running) {
        summed.residentBytes += snapshot.residentBytes;
        summed.cpuSeconds += snapshot.cpuSeconds;
        if (snapshot.pid == sampledGroup)
            summed.startDate = snapshot.startDate;
    }

    double load = 0;
    if (lastCPUSample_ && lastCPUSample_->pid == sampledGroup &&
        steadyNow - lastCPUSample_->at > minimumLoadInterval) {
        const double elapsed = std::chrono::duration<double>(steadyNow - lastCPUSample_->at).count();
        load = std::max(0.0, (summed.cpuSeconds - lastCPUSample_->seconds) / elapsed);
    }
    assign(cpuLoad_, load, &TerminalSession::cpuLoadChanged);
    lastCPUSample_ = CPUSample{summed.cpuSeconds, steadyNow, sampledGroup};
    assign(resources_, std::optional<ProcessSnapshot>(std::move(summed)), &TerminalSession::resourcesChanged);
}

} // namespace ravlen
