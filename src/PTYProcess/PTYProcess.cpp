#include "PTYProcess/PTYProcess.h"

#include "PTYProcess/ChildSpawner.h"
#include "PTYProcess/ProcessReaper.h"
#include "PTYProcess/TerminalAttributes.h"
#include "Support/UniqueFd.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <deque>
#include <future>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <system_error>
#include <vector>

// glibc 2.36 declares these without C linkage for C++.
extern "C" {
#include <sys/pidfd.h>
}

namespace ravlen {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t readBufferSize = 64 * 1024;
// A Linux read returns at most what the line discipline holds (4 KiB), not everything written,
// so the drain at the end reads until the terminal is empty. The kernel buffers hold well under
// this; the cap only stops a descendant that keeps writing from holding up the exit report.
constexpr std::size_t finalDrainLimit = 1024 * 1024;
// Without a pidfd (kernels before 5.3) the child is checked for its end this often.
constexpr int reapPollingMilliseconds = 50;

std::atomic<std::uint64_t> nextIdentity{1};

int millisecondsUntil(Clock::time_point deadline) {
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(remaining, 0, 60'000));
}

int lowerTimeout(int timeout, int candidate) {
    return timeout < 0 ? candidate : std::min(timeout, candidate);
}

} // namespace

struct PTYProcess::Core {
    Core(ChildSpawner::SpawnedChild child, UniqueFd childPidfd, UniqueFd wakeFd, OutputHandler output,
         ExitHandler exit, std::uint64_t id)
        : pid(child.pid), identity(id), master(std::move(child.master)), wake(std::move(wakeFd)),
          onOutput(std::move(output)), onExit(std::move(exit)), pidfd(std::move(childPidfd)) {}

    const pid_t pid;
    const std::uint64_t identity;

    // Touched only on the I/O thread.
    UniqueFd master;
    const UniqueFd wake;
    OutputHandler onOutput;
    ExitHandler onExit;
    std::vector<char> readBuffer = std::vector<char>(readBufferSize);
    std::string pendingWrites;
    std::size_t writtenPrefix = 0; // bytes at the front of pendingWrites already written
    bool finished = false;
    bool outputOpen = true;

    // Set by the owner's destructor; from then on no callback is called.
    std::atomic<bool> released{false};

    std::mutex taskMutex; // guards tasks and loopEnded
    std::deque<std::function<void()>> tasks;
    bool loopEnded = false;

    // Guards the child's fate. Reaping and recording happen under it, so a signal sent under it
    // while `reaped` is false reaches this child: an unreaped pid (and its group id) cannot be reused.
    mutable std::mutex stateMutex;
    UniqueFd pidfd;
    bool reaped = false;
    std::optional<PTYExitStatus> exitStatus;
    std::optional<Clock::time_point> killDeadline;

    bool post(std::function<void()> task) {
        {
            std::lock_guard lock(taskMutex);
            if (loopEnded) {
                return false;
            }
            tasks.push_back(std::move(task));
        }
        wakeUp();
        return true;
    }

    void wakeUp() const {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(wake.get(), &one, sizeof one);
    }

    void run() {
        pthread_setname_np(pthread_self(), "ravlen.pty");
        std::vector<pollfd> descriptors;
        while (!finished && !released) {
            descriptors.clear();
            descriptors.push_back({wake.get(), POLLIN, 0});
            const bool writesPending = writtenPrefix < pendingWrites.size();
            const bool watchMaster = master && (outputOpen || writesPending);
            if (watchMaster) {
                const short events =
                    static_cast<short>((outputOpen ? POLLIN : 0) | (writesPending ? POLLOUT : 0));
                descriptors.push_back({master.get(), events, 0});
            }
            int timeout = -1;
            int pidfdNumber = -1;
            {
                std::lock_guard lock(stateMutex);
                pidfdNumber = pidfd.get();
                if (killDeadline) {
                    timeout = lowerTimeout(timeout, millisecondsUntil(*killDeadline));
                }
            }
            if (pidfdNumber >= 0) {
                descriptors.push_back({pidfdNumber, POLLIN, 0});
            } else {
                timeout = lowerTimeout(timeout, reapPollingMilliseconds);
            }

            if (poll(descriptors.data(), descriptors.size(), timeout) < 0) {
                // EINTR, or a transient shortage (ENOMEM): try again rather than abandon the child.
                if (errno != EINTR) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
                continue;
            }
            if (descriptors[0].revents & POLLIN) {
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(wake.get(), &count, sizeof count);
            }
            runTasks();
            if (released || finished) {
                break;
            }
            killIfGraceExpired();
            if (watchMaster) {
                const short revents = descriptors[1].revents;
                if (outputOpen && (revents & (POLLIN | POLLHUP | POLLERR)) && !drainOutput()) {
                    // The slave side is gone; the child's end comes through the pidfd.
                    outputOpen = false;
                }
                if (!finished && (revents & (POLLOUT | POLLHUP | POLLERR))) {
                    flushWrites();
                }
            }
            if (pidfdNumber < 0 || (descriptors.back().revents & POLLIN)) {
                reapIfEnded();
            }
        }
        {
            std::lock_guard lock(taskMutex);
            loopEnded = true;
        }
        // Work posted before the loop ended still runs, so a waiting query gets its (empty) answer.
        runTasks();
        if (!finished) {
            handOverToReaper();
        }
    }

    void runTasks() {
        while (true) {
            std::function<void()> task;
            {
                std::lock_guard lock(taskMutex);
                if (tasks.empty()) {
                    return;
                }
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }

    // Reads what the terminal holds and hands it on in pieces of up to the buffer's size. A Linux read
    // returns at most what the line discipline holds (4 KiB), so while a program streams, reads go on
    // until one finds nothing ready: the reader of the output is woken once per buffer rather than once
    // per 4 KiB, and output that pauses is handed on at once. Reads stop after `limit` bytes, one buffer
    // unless told, so a program that never pauses still leaves the loop its turn for writes and tasks.
    // False once the output side has closed.
    bool drainOutput(std::size_t limit = readBufferSize) {
        std::size_t total = 0;
        std::size_t filled = 0;
        const auto handOn = [&] {
            if (filled > 0 && !released && onOutput) {
                onOutput(std::string_view(readBuffer.data(), filled));
            }
            filled = 0;
        };
        while (total < limit) {
            const ssize_t count =
                ::read(master.get(), readBuffer.data() + filled, readBuffer.size() - filled);
            if (count > 0) {
                filled += static_cast<std::size_t>(count);
                total += static_cast<std::size_t>(count);
                if (filled == readBuffer.size()) {
                    handOn();
                }
                continue;
            }
            handOn();
            if (count == 0) {
                return false;
            }
            if (errno == EINTR) {
                continue;
            }
            // Linux reports the slave side's close as EIO.
            return errno == EAGAIN;
        }
        handOn();
        return true;
    }

    void appendWrite(std::string_view bytes) {
        if (finished || !master) {
            return;
        }
        pendingWrites.append(bytes);
        flushWrites();
    }

    void flushWrites() {
        while (writtenPrefix < pendingWrites.size()) {
            const ssize_t count = ::write(master.get(), pendingWrites.data() + writtenPrefix,
                                          pendingWrites.size() - writtenPrefix);
            if (count > 0) {
                writtenPrefix += static_cast<std::size_t>(count);
                continue;
            }
            if (count < 0 && errno == EINTR) {
                continue;
            }
            if (count < 0 && errno == EAGAIN) {
                // The rest waits for POLLOUT; drop what is written so the buffer does not grow forever.
                if (writtenPrefix > pendingWrites.size() / 2) {
                    pendingWrites.erase(0, writtenPrefix);
                    writtenPrefix = 0;
                }
                return;
            }
            break; // the terminal refuses input: it is lost
        }
        pendingWrites.clear();
        writtenPrefix = 0;
    }

    void resize(std::uint16_t columns, std::uint16_t rows, std::uint16_t pixelWidth,
                std::uint16_t pixelHeight) {
        if (finished || !master) {
            return;
        }
        const winsize size = TerminalAttributes::windowSize(columns, rows, pixelWidth, pixelHeight);
        ioctl(master.get(), TIOCSWINSZ, &size);
    }

    std::optional<WindowSize> currentWindowSize() const {
        winsize size{};
        if (finished || !master || ioctl(master.get(), TIOCGWINSZ, &size) < 0) {
            return std::nullopt;
        }
        return WindowSize{size.ws_col, size.ws_row};
    }

    std::optional<pid_t> currentForegroundGroup() const {
        if (finished || !master) {
            return std::nullopt;
        }
        const pid_t group = tcgetpgrp(master.get());
        return group > 0 ? std::optional<pid_t>(group) : std::nullopt;
    }

    void signalLocked(int signal) const {
        if (pidfd && pidfd_send_signal(pidfd.get(), signal, nullptr, 0) == 0) {
            return;
        }
        ::kill(pid, signal);
    }

    void send(int signal) {
        std::lock_guard lock(stateMutex);
        if (!reaped) {
            signalLocked(signal);
        }
    }

    void terminate(double graceSeconds) {
        {
            std::lock_guard lock(stateMutex);
            if (reaped) {
                return;
            }
            ::kill(-pid, SIGHUP);
            signalLocked(SIGHUP);
            const auto grace = std::chrono::duration<double>(std::max(graceSeconds, 0.0));
            const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(grace);
            killDeadline = killDeadline ? std::min(*killDeadline, deadline) : deadline;
        }
        wakeUp();
    }

    void killIfGraceExpired() {
        std::lock_guard lock(stateMutex);
        if (!killDeadline || Clock::now() < *killDeadline) {
            return;
        }
        killDeadline.reset();
        if (!reaped) {
            ::kill(-pid, SIGKILL);
            signalLocked(SIGKILL);
        }
    }

    void reapIfEnded() {
        int waitStatus = 0;
        {
            std::lock_guard lock(stateMutex);
            if (reaped) {
                return;
            }
            const pid_t result = waitpid(pid, &waitStatus, WNOHANG);
            if (result == 0 || (result < 0 && errno != ECHILD)) {
                return;
            }
            // ECHILD: someone else reaped our child, and its status is lost with it. Finishing still
            // beats a pane that stays "running" forever.
            reaped = true;
            killDeadline.reset();
        }
        finish(PTYExitStatus::fromWaitStatus(waitStatus));
    }

    void finish(PTYExitStatus status) {
        if (finished) {
            return;
        }
        finished = true;
        // Output written before the end reaches the handler before the exit does.
        if (outputOpen && master) {
            drainOutput(finalDrainLimit);
        }
        master.reset();
        pendingWrites.clear();
        writtenPrefix = 0;
        {
            std::lock_guard lock(stateMutex);
            exitStatus = status;
        }
        if (!released && onExit) {
            onExit(status, identity);
        }
    }

    void handOverToReaper() {
        // Closing the master hangs up the terminal, which signals its foreground group.
        master.reset();
        std::lock_guard lock(stateMutex);
        if (reaped) {
            return;
        }
        signalLocked(SIGHUP);
        reaped = true; // from here on the reaper alone deals with the child
        ProcessReaper::adopt(pid, std::move(pidfd), killDeadline);
        killDeadline.reset();
    }
};

Result<std::shared_ptr<PTYProcess>, PTYError> PTYProcess::spawn(const PTYLaunchConfiguration& configuration,
                                                                OutputHandler onOutput, ExitHandler onExit) {
    auto spawned = ChildSpawner::spawn(configuration);
    if (!spawned) {
        return fail(spawned.error());
    }
    ChildSpawner::SpawnedChild child = std::move(spawned).value();
    const pid_t pid = child.pid;
    auto abandon = [pid](int errorNumber) {
        ::kill(pid, SIGKILL);
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return fail(PTYError::openptyFailed(errorNumber));
    };

    UniqueFd wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!wake) {
        return abandon(errno);
    }
    UniqueFd pidfd(pidfd_open(pid, 0)); // without one the I/O thread polls for the end

    std::shared_ptr<PTYProcess> process(new PTYProcess);
    process->pid_ = pid;
    process->ttyName_ = child.ttyName;
    process->identity_ = nextIdentity.fetch_add(1);
    process->core_ = std::make_shared<Core>(std::move(child), std::move(pidfd), std::move(wake),
                                            std::move(onOutput), std::move(onExit), process->identity_);
    try {
        process->thread_ = std::thread([core = process->core_] { core->run(); });
    } catch (const std::system_error& error) {
        process->core_.reset();
        return abandon(error.code().value());
    }
    return process;
}

PTYProcess::~PTYProcess() {
    if (!core_) {
        return;
    }
    core_->released = true;
    core_->wakeUp();
    if (thread_.joinable()) {
        // Released from one of its own callbacks: the thread ends by itself once the callback returns.
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
}

std::optional<PTYExitStatus> PTYProcess::exitStatus() const {
    std::lock_guard lock(core_->stateMutex);
    return core_->exitStatus;
}

void PTYProcess::write(std::string_view bytes) {
    if (bytes.empty()) {
        return;
    }
    Core* core = core_.get();
    core_->post([core, copy = std::string(bytes)] { core->appendWrite(copy); });
}

void PTYProcess::resize(std::uint16_t columns, std::uint16_t rows, std::uint16_t pixelWidth,
                        std::uint16_t pixelHeight) {
    Core* core = core_.get();
    core_->post([=] { core->resize(columns, rows, pixelWidth, pixelHeight); });
}

namespace {

// Runs `query` on the I/O thread and waits for its answer; nothing when the thread has stopped.
template <class T, class Query>
std::optional<T> askIoThread(PTYProcess::Core& core, const std::thread& thread, Query query) {
    if (thread.get_id() == std::this_thread::get_id()) {
        return query();
    }
    std::promise<std::optional<T>> answer;
    std::future<std::optional<T>> future = answer.get_future();
    if (!core.post([&] { answer.set_value(query()); })) {
        return std::nullopt;
    }
    return future.get();
}

} // namespace

std::optional<PTYProcess::WindowSize> PTYProcess::windowSize() const {
    const Core& core = *core_;
    return askIoThread<WindowSize>(*core_, thread_, [&core] { return core.currentWindowSize(); });
}

std::optional<pid_t> PTYProcess::foregroundProcessGroup() const {
    const Core& core = *core_;
    return askIoThread<pid_t>(*core_, thread_, [&core] { return core.currentForegroundGroup(); });
}

bool PTYProcess::hasForegroundJob() const {
    const std::optional<pid_t> group = foregroundProcessGroup();
    return group && *group != pid_;
}

void PTYProcess::send(int signal) {
    core_->send(signal);
}

void PTYProcess::terminate(double graceSeconds) {
    core_->terminate(graceSeconds);
}

} // namespace ravlen
