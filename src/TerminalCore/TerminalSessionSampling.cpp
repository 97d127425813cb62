// One sample of a session's process: output counters, the foreground job, its name, the directory,
// memory and processor load, and the end of a job.

#include "PTYProcess/ProcessProbe.h"
#include "TerminalCore/TerminalSession.h"

#include <algorithm>

namespace ravlen {
namespace {

// Two samples closer than this give no load: the processor-time figures move in clock ticks.
constexpr std::chrono::milliseconds minimumLoadInterval{200};
const std::string unknownName = "?";

} // namespace

void TerminalSession::refreshProcessState() {
    const ActivityCounter::Reading reading = activity_->read();
    assign(totalOutputBytes_, reading.bytes, &TerminalSession::totalOutputBytesChanged);
    assign(lastOutputAt_, reading.last, &TerminalSession::lastOutputAtChanged);
    if (!process_ || !status_.isRunning())
        return;

    const std::int32_t pid = process_->pid();
    const std::optional<pid_t> group = process_->foregroundProcessGroup();
    const bool jobRuns = group && *group != pid;
    const Scheduler::WallTime now = scheduler_->now();
    const Scheduler::SteadyTime steadyNow = scheduler_->steadyNow();

    if (jobRuns != hasForegroundJob_) {
        // The name the job had while it ran: a sample taken after it ended but before the shell took
        // the terminal back finds no process to name.
        if (!jobRuns && runningJobName_ && foregroundSince_) {
            const double seconds = std::chrono::duration<double>(steadyNow - foregroundSinceSteady_).count();
            emit foregroundJobEnded(*runningJobName_, seconds);
        }
        runningJobName_.reset();
        assign(hasForegroundJob_, jobRuns, &TerminalSession::hasForegroundJobChanged);
        foregroundSinceSteady_ = steadyNow;
        assign(foregroundSince_, jobRuns ? std::optional<Time>(now) : std::nullopt,
               &TerminalSession::foregroundSinceChanged);
    }

    const std::int32_t sampledGroup = jobRuns ? *group : pid;
    const std::optional<std::string> name = ProcessProbe::name(sampledGroup);
    if (jobRuns && name)
        runningJobName_ = name;
    assign(foregroundProcessName_, name, &TerminalSession::foregroundProcessNameChanged);

    if (!directoryWasReported_) {
        if (std::optional<std::string> directory = ProcessProbe::workingDirectory(pid))
            assign(workingDirectory_, std::move(directory), &TerminalSession::workingDirectoryChanged);
    }

    std::vector<pid_t> members = jobRuns ? ProcessProbe::members(sampledGroup) : std::vector<pid_t>{pid};
    if (members.empty())
        members.push_back(sampledGroup);

    ProcessSnapshot summed;
    summed.pid = sampledGroup;
    summed.name = name.value_or(unknownName);
    for (pid_t member : members) {
        const std::optional<ProcessSnapshot> snapshot = ProcessProbe::snapshot(member);
        if (!snapshot)
            continue;
        summed.residentBytes += snapshot->residentBytes;
        summed.cpuSeconds += snapshot->cpuSeconds;
        if (member == sampledGroup)
            summed.startDate = snapshot->startDate;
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
