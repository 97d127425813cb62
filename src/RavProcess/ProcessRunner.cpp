#include "RavProcess/ProcessRunner.h"

#include "RavProcess/SpawnChild.h"
#include "Support/UniqueFd.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
// glibc 2.36 declares these without C linkage for C++ callers.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace ravlen {
namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t readChunk = 65536;
constexpr auto killGrace = std::chrono::seconds(1);
// How long the output of an exited child is still collected; a background process that
// inherited the pipes must not hold the caller for longer.
constexpr auto drainLimit = std::chrono::seconds(2);
constexpr std::chrono::duration<double> shortestLimit{0.01};

struct Pipe {
    UniqueFd read;
    UniqueFd write;
};

std::optional<Pipe> makePipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    return Pipe{UniqueFd(ends[0]), UniqueFd(ends[1])};
}

bool isReadable(int fd) {
    pollfd entry{fd, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

// Reads what is left in pipes a background process still holds, so that process never dies of
// SIGPIPE because we stopped listening; the bytes are no longer reported to anyone.
void drainInBackground(UniqueFd first, UniqueFd second) {
    std::thread([first = std::move(first), second = std::move(second)]() mutable {
        std::array<char, readChunk> buffer;
        std::array<UniqueFd*, 2> open{&first, &second};
        while (first || second) {
            std::array<pollfd, 2> entries{};
            nfds_t count = 0;
            for (auto* fd : open) {
                if (*fd)
                    entries[count++] = {fd->get(), POLLIN, 0};
            }
            if (::poll(entries.data(), count, -1) < 0 && errno != EINTR) {
                return;
            }
            for (auto* fd : open) {
                if (!*fd)
                    continue;
                const ssize_t got = ::read(fd->get(), buffer.data(), buffer.size());
                if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
                    fd->reset();
            }
        }
    }).detach();
}

class BoundedRun {
public:
    BoundedRun(std::int64_t cap, std::chrono::duration<double> limit)
        : cap_(static_cast<std::size_t>(std::max<std::int64_t>(cap, 0))) {
        termDeadline_ =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::max(limit, shortestLimit));
    }

    // Watches the child until it has been reaped and its output collected (or the drain limit passed).
    void watch(detail::SpawnedChild& child, UniqueFd& out, UniqueFd& err, int wake) {
        std::array<char, readChunk> buffer;
        while (true) {
            const auto now = Clock::now();
            if (!exited_) {
                if (now >= termDeadline_ && !timedOut_ && !isReadable(child.pidfd.get())) {
                    timedOut_ = true;
                    signal(child, SIGTERM);
                    killDeadline_ = now + killGrace;
                }
                if (timedOut_ && now >= killDeadline_) {
                    signal(child, SIGKILL);
                    killDeadline_ = Clock::time_point::max();
                }
            } else if ((!out && !err) || now >= drainDeadline_ || cancelled_) {
                return;
            }

            std::array<pollfd, 4> entries{};
            nfds_t count = 0;
            const auto add = [&](int fd) { entries[count++] = {fd, POLLIN, 0}; };
            if (out)
                add(out.get());
            if (err)
                add(err.get());
            if (!exited_)
                add(child.pidfd.get());
            if (!cancelled_)
                add(wake);
            const int waitMs = millisecondsUntil(nextDeadline());
            if (::poll(entries.data(), count, waitMs) < 0) {
                if (errno == EINTR)
                    continue;
                // Nothing sensible is left to wait on; end the child rather than spin.
                signal(child, SIGKILL);
            }

            if (out && isReadable(out.get()))
                readInto(out, buffer, true, child);
            if (err && isReadable(err.get()))
                readInto(err, buffer, false, child);
            if (!cancelled_ && isReadable(wake)) {
                cancelled_ = true;
                signal(child, SIGKILL);
            }
            if (!exited_ && isReadable(child.pidfd.get())) {
                reap(child);
            }
        }
    }

    ProcessOutput output() && {
        return ProcessOutput{exitStatus_, std::move(out_), std::move(err_), truncated_, timedOut_};
    }
    bool cancelled() const { return cancelled_; }

private:
    void signal(detail::SpawnedChild& child, int number) {
        // After the reap the pidfd refers to a dead process and the call fails harmlessly.
        if (!exited_)
            pidfd_send_signal(child.pidfd.get(), number, nullptr, 0);
    }

    void reap(detail::SpawnedChild& child) {
        siginfo_t info{};
        while (::waitid(P_PID, static_cast<id_t>(child.pid), &info, WEXITED) < 0 && errno == EINTR) {
        }
        exitStatus_ = info.si_status; // exit code, or the signal for CLD_KILLED and CLD_DUMPED
        exited_ = true;
        drainDeadline_ = Clock::now() + drainLimit;
    }

    void readInto(UniqueFd& fd, std::array<char, readChunk>& buffer, bool isOutput,
                  detail::SpawnedChild& child) {
        const ssize_t got = ::read(fd.get(), buffer.data(), buffer.size());
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
            fd.reset();
            return;
        }
        if (got < 0)
            return;
        std::string& kept = isOutput ? out_ : err_;
        const std::size_t chunk = static_cast<std::size_t>(got);
        const std::size_t remaining = cap_ - kept.size();
        if (chunk <= remaining) {
            kept.append(buffer.data(), chunk);
            return;
        }
        kept.append(buffer.data(), remaining);
        if (isOutput) {
            // Rather than buffer without bound, stop the tool; the rest of the pipe is drained and dropped.
            truncated_ = true;
            signal(child, SIGKILL);
        }
    }

    Clock::time_point nextDeadline() const {
        if (exited_)
            return drainDeadline_;
        return timedOut_ ? killDeadline_ : termDeadline_;
    }

    static int millisecondsUntil(Clock::time_point deadline) {
        if (deadline == Clock::time_point::max())
            return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        return static_cast<int>(std::clamp<std::int64_t>(left, 0, 60'000));
    }

    std::size_t cap_;
    Clock::time_point termDeadline_;
    Clock::time_point killDeadline_ = Clock::time_point::max();
    Clock::time_point drainDeadline_ = Clock::time_point::max();
    std::string out_;
    std::string err_;
    std::int32_t exitStatus_ = 0;
    bool truncated_ = false;
    bool timedOut_ = false;
    bool cancelled_ = false;
    bool exited_ = false;
};

} // namespace

Result<ProcessOutput, ProcessRunError> runProcess(const ProcessRequest& request, std::stop_token stop) {
    if (stop.stop_requested()) {
        return fail(ProcessRunError::cancelled());
    }
    auto out = makePipe();
    auto err = makePipe();
    UniqueFd wake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!out || !err || !wake) {
        return fail(ProcessRunError::launchFailed(std::strerror(errno)));
    }
    // Runs on the cancelling thread; the watch loop notices the counter and kills the child.
    std::stop_callback onStop(stop, [fd = wake.get()] {
        const std::uint64_t one = 1;
        [[maybe_unused]] auto written = ::write(fd, &one, sizeof one);
    });

    auto child = detail::spawnChild(request.executable, request.arguments, request.environment,
                                    request.currentDirectory, out->write.get(), err->write.get());
    if (!child) {
        return fail(ProcessRunError::launchFailed(child.error()));
    }
    out->write.reset();
    err->write.reset();

    BoundedRun run(request.maxOutputBytes, request.timeout);
    run.watch(*child, out->read, err->read, wake.get());
    if (out->read || err->read) {
        drainInBackground(std::move(out->read), std::move(err->read));
    }
    if (run.cancelled()) {
        return fail(ProcessRunError::cancelled());
    }
    return std::move(run).output();
}

} // namespace ravlen
