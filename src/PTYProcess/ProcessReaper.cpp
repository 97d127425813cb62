/*
 * Keeps released children in one mutex-guarded list until they are reaped. adopt appends to it and
 * either starts the detached thread or wakes it through an eventfd. Each round of that thread
 * reaps and kills under the lock, collects the descriptors and the nearest timeout, then polls
 * with the lock released.
 */
#include "PTYProcess/ProcessReaper.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <mutex>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace ravlen::ProcessReaper {
namespace {

// A child without a pidfd (very old kernels) is checked this often.
constexpr auto pollingInterval = std::chrono::milliseconds(50);

struct Orphan {
    pid_t pid = -1;
    UniqueFd pidfd;
    std::optional<Clock::time_point> killDeadline;
};

// One thread serves every orphan; it runs only while there is one and ends when the list is empty.
class Reaper {
public:
    void adopt(Orphan orphan) {
        std::lock_guard lock(mutex_);
        orphans_.push_back(std::move(orphan));
        // run clears this flag in the same locked section in which it finds the list empty, so a
        // new orphan always meets a thread that will look again or starts one.
        if (!threadRunning_) {
            threadRunning_ = true;
            std::thread([this] { run(); }).detach();
        } else {
            // The eventfd keeps its count, so the wake-up is not lost if the thread has not
            // reached poll yet.
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t written = ::write(wake_.get(), &one, sizeof one);
        }
    }

    std::size_t pendingCount() {
        std::lock_guard lock(mutex_);
        return orphans_.size();
    }

private:
    void run() {
        pthread_setname_np(pthread_self(), "ravlen.reaper");
        std::vector<pollfd> descriptors;
        while (true) {
            // Stays -1, an endless wait, when each orphan has a pidfd and none has a deadline.
            int timeout = -1;
            {
                std::lock_guard lock(mutex_);
                reapAndKillLocked();
                if (orphans_.empty()) {
                    threadRunning_ = false;
                    return;
                }
                descriptors.assign(1, pollfd{wake_.get(), POLLIN, 0});
                const auto now = Clock::now();
                for (const Orphan& orphan : orphans_) {
                    // A pidfd becomes readable when its child ends. Only this thread removes
                    // orphans, so the descriptors stay open during the unlocked poll.
                    if (orphan.pidfd) {
                        descriptors.push_back({orphan.pidfd.get(), POLLIN, 0});
                    } else {
                        timeout = lowerTimeout(timeout, pollingInterval);
                    }
                    if (orphan.killDeadline) {
                        timeout = lowerTimeout(timeout, *orphan.killDeadline - now);
                    }
                }
            }
            poll(descriptors.data(), descriptors.size(), timeout);
            if (descriptors[0].revents & POLLIN) {
                // Reading resets the count to zero; otherwise every later poll would return at
                // once.
                std::uint64_t count = 0;
                [[maybe_unused]] const ssize_t got = ::read(wake_.get(), &count, sizeof count);
            }
        }
    }

    static int lowerTimeout(int timeout, Clock::duration remaining) {
        // Rounded up, so 0.4 ms left waits 1 ms instead of spinning on 0. A passed deadline gives
        // 0, and five minutes gives 60,000, after which the loop computes the rest anew.
        const auto milliseconds = std::chrono::ceil<std::chrono::milliseconds>(remaining).count();
        const int bounded = static_cast<int>(std::clamp<long long>(milliseconds, 0, 60'000));
        return timeout < 0 ? bounded : std::min(timeout, bounded);
    }

    void reapAndKillLocked() {
        const auto now = Clock::now();
        std::erase_if(orphans_, [&](Orphan& orphan) {
            int status = 0;
            // 0 means the child is still running. This check precedes the kill, so a child that
            // has already ended is removed without being signalled.
            if (waitpid(orphan.pid, &status, WNOHANG) != 0) {
                return true; // reaped, or no longer our child
            }
            if (orphan.killDeadline && *orphan.killDeadline <= now) {
                // Still unreaped, so neither the pid nor the group id can have been reused.
                ::kill(-orphan.pid, SIGKILL);
                ::kill(orphan.pid, SIGKILL);
                // The signals go out once. A spent deadline left in place would make every timeout
                // 0 until the child is reaped.
                orphan.killDeadline.reset();
            }
            return false;
        });
    }

    std::mutex mutex_; // guards orphans_ and threadRunning_
    std::vector<Orphan> orphans_;
    bool threadRunning_ = false;
    UniqueFd wake_{eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
};

Reaper& reaper() {
    // Never destroyed: its detached thread may still run while the program exits.
    static Reaper* instance = new Reaper;
    return *instance;
}

} // namespace

void adopt(pid_t pid, UniqueFd pidfd, std::optional<Clock::time_point> killDeadline) {
    reaper().adopt(Orphan{pid, std::move(pidfd), killDeadline});
}

std::size_t pendingCount() {
    return reaper().pendingCount();
}

} // namespace ravlen::ProcessReaper
