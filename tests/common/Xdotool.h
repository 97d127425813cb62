#pragma once
// Drives the X server's pointer and keyboard with xdotool, as a user would, for the tests that run on
// the private X server of tests/common/with-xvfb.

#include "common/WaitUntil.h"

#include <QProcess>
#include <QStringList>

#include <chrono>

namespace ravlen::test {

// Runs xdotool with the given commands while the event loop keeps running; at most 10 s.
inline bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted(5000)) {
        return false;
    }
    const bool finished =
        waitUntil([&] { return process.state() == QProcess::NotRunning; }, std::chrono::milliseconds(10000));
    if (!finished) {
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

} // namespace ravlen::test
