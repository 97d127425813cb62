// A program for the stop-signal tests: it starts a program on a session of its own, as a pane's,
// prints "ready PID" for it and then either keeps its event loop free ("idle") or blocks it for a
// minute ("busy"), as a GUI thread drowning in work would. A stop signal's callback prints "stopping"
// and quits; in "slow" it first takes a second longer than the grace, as a save on a loaded machine
// might. In "busy-terminal" the pane's program is a shell with job control on a terminal of its own:
// `cat` in the foreground, a background job, and one that ignores the hang-up, each in its own group.

#include "App/StopSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <pty.h>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bool onTerminal = argc > 1 && std::strcmp(argv[1], "busy-terminal") == 0;
    const bool busy = onTerminal || (argc > 1 && std::strcmp(argv[1], "busy") == 0);
    const bool slow = argc > 1 && std::strcmp(argv[1], "slow") == 0;
    int terminal = -1;
    const pid_t pane = onTerminal ? ::forkpty(&terminal, nullptr, nullptr, nullptr) : ::fork();
    if (pane == 0) {
        if (onTerminal)
            ::execl("/bin/sh", "sh", "-c", "set -m; sleep 100 & (trap '' HUP; exec sleep 101) & cat; :",
                    static_cast<char*>(nullptr));
        ::setsid();
        ::execl("/bin/sh", "sh", "-c", "trap '' HUP; sleep 100 & wait", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ravlen::StopSignals stopSignals([slow](int) {
        std::printf("stopping\n");
        std::fflush(stdout);
        if (slow)
            std::this_thread::sleep_for(
                std::chrono::milliseconds(ravlen::StopSignals::graceMilliseconds + 1000));
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(0, [pane, busy] {
        std::printf("ready %d\n", static_cast<int>(pane));
        std::fflush(stdout);
        if (busy)
            std::this_thread::sleep_for(std::chrono::minutes(1));
    });
    return application.exec();
}
