// A program for the stop-signal tests: it starts a program on a session of its own, as a pane's,
// prints "ready PID" for it and then either keeps its event loop free ("idle") or blocks it for a
// minute ("busy"), as a GUI thread drowning in work would. A stop signal's callback prints "stopping"
// and quits; in "slow" it first takes a second longer than the grace, as a save on a loaded machine
// might.

#include "App/StopSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bool busy = argc > 1 && std::strcmp(argv[1], "busy") == 0;
    const bool slow = argc > 1 && std::strcmp(argv[1], "slow") == 0;
    const pid_t pane = ::fork();
    if (pane == 0) {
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
