#pragma once
// Drives the X server's pointer and keyboard with xdotool, as a user would, for the tests that run on
// the private X server of tests/common/with-xvfb.

#include "common/WaitUntil.h"

#include <QPoint>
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

// Moves the pointer to a point of the screen.
inline QStringList at(QPoint global) {
    return {"mousemove", QString::number(global.x()), QString::number(global.y())};
}

// Moves the pointer to a point and, after a pause, clicks `button` there `repeat` times, close enough
// together to count as one multiple click.
inline QStringList click(QPoint global, int button = 1, int repeat = 1) {
    QStringList commands = at(global);
    commands << "sleep"
             << "0.2"
             << "click";
    if (repeat > 1) {
        commands << "--repeat" << QString::number(repeat) << "--delay"
                 << "80";
    }
    commands << QString::number(button);
    return commands;
}

// Two clicks of the first button at a point, close enough together to count as a double click.
inline QStringList doubleClick(QPoint global) {
    return click(global, 1, 2);
}

// Presses the first button at `from`, moves to `to` in four steps and lets go, with pauses a drag
// recogniser and a window manager notice.
inline QStringList drag(QPoint from, QPoint to) {
    QStringList commands = at(from);
    commands << "sleep"
             << "0.2"
             << "mousedown"
             << "1"
             << "sleep"
             << "0.2";
    const QPoint step = (to - from) / 4;
    for (int index = 1; index <= 4; ++index) {
        commands << at(from + step * index) << "sleep"
                 << "0.1";
    }
    commands << at(to) << "sleep"
             << "0.3"
             << "mouseup"
             << "1";
    return commands;
}

} // namespace ravlen::test
