#include "App/StopSignals.h"

#include "App/ProcessSweep.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace ravlen {

namespace {

// Written by the signal handler; one pair each per process. The event loop reads the first, the
// watchdog the second. Sockets, so that a write whose reader has gone fails instead of raising SIGPIPE.
int signalPipe[2] = {-1, -1};
int watchdogPipe[2] = {-1, -1};
// The callback has begun, and has run to its end: the session is saved and the programs are ended.
std::atomic<bool> stopBegun{false};
std::atomic<bool> stopHandled{false};
constexpr std::array<int, 3> stopSignals{SIGTERM, SIGINT, SIGHUP};

void writeSignal(int signal) {
    const int saved = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    (void)!::send(signalPipe[0], &number, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    (void)!::send(watchdogPipe[1], &number, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
    errno = saved;
}

// What quitting does for the panes, from outside the GUI thread: the hang-up first, then the kill
// for whatever ignored it once the same grace is over.
void endPanePrograms() {
    const std::vector<pid_t> leaders = ProcessSweep::childSessionLeaders(::getpid());
    const std::vector<pid_t> programs = ProcessSweep::members(leaders);
    ProcessSweep::hangUp(leaders);
    ProcessSweep::endAfterGrace(leaders, programs,
                                [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
}

// Waits for the first stop signal (or a 0 byte: no longer needed), then gives the event loop the
// grace to act on it.
void watch(int wake) {
    unsigned char number = 0;
    ssize_t got = 0;
    do {
        got = ::read(wake, &number, 1);
    } while (got < 0 && errno == EINTR);
    ::close(wake);
    if (got != 1 || number == 0)
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(StopSignals::graceMilliseconds));
    // A callback that has begun is saving on a slow machine rather than stuck behind other work: it
    // gets a while longer to finish.
    const auto savingEnds =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(StopSignals::savingMilliseconds);
    while (stopBegun.load() && !stopHandled.load() && std::chrono::steady_clock::now() < savingEnds)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // Saved and ended in time, but the teardown after it hangs: nothing is left to lose.
    if (stopHandled.load())
        ::_exit(0);
    endPanePrograms();
    // Ended by the signal, as a process without a handler would be.
    std::signal(number, SIG_DFL);
    ::raise(number);
    ::_exit(128 + number);
}

} // namespace

StopSignals::StopSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, watchdogPipe) == 0)
        watchdog_ = std::thread(watch, watchdogPipe[0]);
    notifier_ = new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        while (::read(signalPipe[1], &number, 1) == 1) {
            stopBegun = true;
            if (onSignal_)
                onSignal_(number);
            stopHandled = true;
        }
    });
    struct sigaction action {};
    action.sa_handler = writeSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : stopSignals)
        ::sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
    for (int signal : stopSignals)
        std::signal(signal, SIG_DFL);
    delete notifier_;
    for (int& end : signalPipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
    if (watchdogPipe[1] >= 0) {
        const unsigned char noLongerNeeded = 0;
        (void)!::send(watchdogPipe[1], &noLongerNeeded, 1, MSG_DONTWAIT | MSG_NOSIGNAL);
        ::close(watchdogPipe[1]);
    }
    watchdogPipe[0] = watchdogPipe[1] = -1;
    if (watchdog_.joinable())
        watchdog_.detach();
}

} // namespace ravlen
